// Declaring a story variable: the edit, and a name no file holds yet.
#include <algorithm>

#include "authoring/studio/vars/vars.hpp"

namespace studio::vars {

doc::DocEdit declare_edit(std::string_view name) {
    return doc::DocEdit{
        doc::DocEdit::Set{{doc::Hop{"vars", std::nullopt}}, std::string(name), toml_doc::edit::Value::integer(0)}};
}

std::vector<std::string> declared_in(std::string_view text) {
    std::vector<std::string> out;
    auto doc = toml_doc::parse(text);
    if (!doc) return out;
    const toml_doc::Key vars = doc->root().find("vars");
    if (!vars || vars.value().kind() != toml_doc::Kind::Table) return out;
    for (const toml_doc::Key k : vars.value().keys()) out.emplace_back(k.name());
    return out;
}

std::optional<NewVariable> new_variable(const pack::load::Package& package, const story::TextSource& texts) {
    std::string path;
    if (!package.vars.empty()) path = package.vars.front().file;
    else if (!package.triggers.empty()) path = package.triggers.front().file;
    else return std::nullopt;
    std::vector<std::string> names;
    for (const auto& v : package.vars) names.push_back(v.value.name);
    // Declared since the last build: the package does not know them yet.
    if (auto text = texts(path)) {
        const auto more = declared_in(*text);
        names.insert(names.end(), more.begin(), more.end());
    }
    std::string name = story::free_name(names, "new_var");
    doc::DocEdit edit = declare_edit(name);
    return NewVariable{std::move(name), std::move(path), std::move(edit)};
}

}  // namespace studio::vars
