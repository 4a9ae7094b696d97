#include "authoring/studio/templates/templates.hpp"

#include "authoring/studio/edit/spans.hpp"

namespace studio::templates {

namespace te = toml_doc::edit;

std::string fill_placeholders(std::string_view text, const Names& names) {
    std::string out(text);
    const std::pair<std::string_view, const std::optional<std::string>*> places[] = {{"\"my_dialog\"", &names.dialog},
                                                                                     {"\"my_choice\"", &names.choice},
                                                                                     {"\"my_army\"", &names.army},
                                                                                     {"\"my_var\"", &names.var}};
    for (const auto& [placeholder, name] : places) {
        if (!*name) continue;
        const std::string with = te::quoted(**name);
        std::string next;
        std::size_t at = 0;
        for (std::size_t hit; (hit = out.find(placeholder, at)) != std::string::npos; at = hit + placeholder.size())
            next.append(out, at, hit - at).append(with);
        next.append(out, at);
        out = std::move(next);
    }
    return out;
}

base::Result<std::vector<Field>, std::string> trigger_fields(std::string_view text, std::string_view trigger,
                                                             std::string_view map) {
    auto doc = te::parse(text);
    if (!doc)
        return base::err("the template does not parse: line " + std::to_string(edit::line_of(text, doc.error())) +
                         ": " + doc.error().message);
    const te::Entry* triggers = doc.value().root.find("trigger");
    const te::ArrayOfTables* array = triggers ? triggers->item.tables() : nullptr;
    if (!array || array->members.empty()) return base::err(std::string("the template has no [[trigger]] table"));
    std::vector<Field> fields;
    for (const te::Entry& e : array->members.front()->entries) {
        if (e.name == "id") {
            fields.emplace_back(e.name, te::Value::string(trigger));
        } else if (e.name == "map") {
            fields.emplace_back(e.name, te::Value::string(map));
        } else if (const te::Value* v = e.item.value()) {
            fields.emplace_back(e.name, *v);
        } else {
            return base::err("the template key `" + e.name + "` is not a value");
        }
    }
    return fields;
}

}  // namespace studio::templates
