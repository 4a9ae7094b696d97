// Renaming a story variable: the named values of every row, rows written as
// tables of their own included, and the declaring key, each put in place in
// the text so every other byte stays as it was.
#include <algorithm>

#include "authoring/studio/vars/vars.hpp"

namespace studio::vars {

namespace {

using toml_doc::Kind;

// The new name in the old piece's quotes: a name is plain letters, digits
// and _, so it needs no escapes, and renaming back gives the old text.
std::string requoted(std::string_view raw, std::string_view name) {
    for (const std::string_view q : {"\"\"\"", "'''", "\"", "'"})
        if (raw.size() >= 2 * q.size() && raw.starts_with(q) && raw.ends_with(q))
            return std::string(q) + std::string(name) + std::string(q);
    return std::string(name);
}

toml_doc::Value value_at(toml_doc::Value table, std::string_view key) {
    const toml_doc::Key k = table.find(key);
    return k ? k.value() : toml_doc::Value{};
}

bool is(toml_doc::Value v, Kind kind) { return v.document() && v.kind() == kind; }

// Every table of the array of tables (or inline array) under the key.
template <class F>
void each_table(toml_doc::Value table, std::string_view key, F&& f) {
    const toml_doc::Value list = value_at(table, key);
    if (!is(list, Kind::Array)) return;
    for (const toml_doc::Value e : list.elements())
        if (e.kind() == Kind::Table) f(e);
}

}  // namespace

bool name_ok(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void rename_row(toml_doc::Value row, std::string_view old_name, std::string_view new_name, Splices& out,
                bool& changed) {
    if (!is(row, Kind::Table)) return;
    for (const std::string_view key : {"var", "set", "add", "random_var"}) {
        const toml_doc::Value v = value_at(row, key);
        if (!is(v, Kind::String) || v.text() != old_name) continue;
        out.emplace_back(v.span(), requoted(v.raw(), new_name));
        changed = true;
    }
}

void rename_rows(toml_doc::Value item, std::string_view old_name, std::string_view new_name, Splices& out,
                 bool& changed) {
    if (!is(item, Kind::Array)) return;
    for (const toml_doc::Value e : item.elements()) rename_row(e, old_name, new_name, out, changed);
}

base::Result<std::optional<std::string>, std::string> rename_in_story(std::string_view text, std::string_view old_name,
                                                                      std::string_view new_name) {
    auto doc = toml_doc::parse(text);
    if (!doc) return base::err(doc.error().message);
    const toml_doc::Value root = doc->root();
    Splices splices;
    bool changed = false;
    each_table(root, "trigger", [&](toml_doc::Value t) {
        rename_row(value_at(t, "when"), old_name, new_name, splices, changed);
        rename_rows(value_at(t, "if"), old_name, new_name, splices, changed);
        rename_rows(value_at(t, "then"), old_name, new_name, splices, changed);
    });
    each_table(root, "dialog", [&](toml_doc::Value d) {
        each_table(d, "choice", [&](toml_doc::Value c) {
            rename_rows(value_at(c, "if"), old_name, new_name, splices, changed);
            rename_rows(value_at(c, "then"), old_name, new_name, splices, changed);
        });
    });
    const toml_doc::Value vars = value_at(root, "vars");
    const toml_doc::Key declared = is(vars, Kind::Table) ? vars.find(old_name) : toml_doc::Key{};
    if (!changed && !declared) return std::optional<std::string>{};
    if (declared) splices.emplace_back(declared.span(), requoted(declared.raw(), new_name));
    std::sort(splices.begin(), splices.end(),
              [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
    std::string out;
    out.reserve(text.size() + splices.size() * new_name.size());
    std::size_t at = 0;
    for (const auto& [span, piece] : splices) {
        if (span.start < at) continue;  // one piece of text is renamed once
        out.append(text.substr(at, span.start - at)).append(piece);
        at = span.end;
    }
    out.append(text.substr(at));
    return std::optional<std::string>{std::move(out)};
}

base::Result<Plan, std::string> rename_plan(const pack::load::Package& package, std::string_view old_name,
                                            std::string_view new_name, const story::TextSource& texts) {
    const std::string shown_new(new_name), shown_old(old_name);
    if (!name_ok(new_name))
        return base::err("`" + shown_new + "` is not a name: use lowercase letters, digits and _ only");
    const auto declared = [&](std::string_view n) {
        return std::any_of(package.vars.begin(), package.vars.end(), [&](const auto& v) { return v.value.name == n; });
    };
    if (!declared(old_name)) return base::err("no variable `" + shown_old + "`");
    if (old_name == new_name) return base::err(std::string("the new name is the same"));
    if (declared(new_name)) return base::err("a variable `" + shown_new + "` already exists");
    Plan plan;
    for (const auto& [path, bytes] : package.files.files) {
        if (!story::is_story_file(path)) continue;
        // A file left out would keep the old name under a declaration that
        // no longer exists: any file that cannot be read ends the rename.
        auto text = texts(path);
        if (!text) return base::err("cannot read " + path + ": " + text.error());
        auto renamed = rename_in_story(*text, old_name, new_name);
        if (!renamed) return base::err(std::move(renamed).error());
        if (*renamed) plan.emplace_back(path, std::move(**renamed));
    }
    return plan;
}

}  // namespace studio::vars
