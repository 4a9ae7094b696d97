#include "authoring/studio/place/place.hpp"

#include <algorithm>

#include "authoring/studio/texts/texts.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/i18n/lang.hpp"

namespace studio::place {

namespace {

namespace te = toml_doc::edit;

edit::Kind kind_of(const Item& item) { return static_cast<edit::Kind>(item.what.index() + 1); }

std::string cell_text(const Item& item) { return "[" + std::to_string(item.x) + ", " + std::to_string(item.y) + "]"; }

bool is_texts_file(std::string_view path) {
    return path.size() > 5 && path.substr(0, 6) == "texts/" && path.size() >= 11 &&
           path.substr(path.size() - 5) == ".toml";
}

// The package's texts files: those on disk and those made since it opened.
std::vector<std::string> texts_files(const Workspace& workspace) {
    std::vector<std::string> out;
    for (const std::string& e : workspace.entries)
        if (is_texts_file(e)) out.push_back(e);
    for (const Doc& d : workspace.docs)
        if (is_texts_file(d.path) && !(d.text.empty() && d.saved.empty())) out.push_back(d.path);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

std::string_view table_of(const Item& item) { return edit::kind_name(kind_of(item)); }

std::string fragment(std::string_view map_id, const Item& item, const std::optional<std::string>& id) {
    const std::string i = id.value_or("");
    const std::string m(map_id);
    if (const auto* b = std::get_if<Item::Building>(&item.what))
        return "[[building]]\nid = " + te::quoted(i) + "\ntype = " + te::quoted(b->type) +
               "\nname = " + te::quoted(m + ".building." + i + ".name") + "\ncell = " + cell_text(item) +
               "\nfaction = \"neighbour\"\n";
    if (const auto* a = std::get_if<Item::Army>(&item.what))
        return "[[army]]\nid = " + te::quoted(i) + "\nname = " + te::quoted(m + ".army." + i + ".name") +
               "\ncell = " + cell_text(item) + "\nfaction = \"neighbour\"\nmodel = " + te::quoted(a->model) +
               "\ntroops = [{ unit = \"qm:militiaman\", level = 1, count = 3 }]\n";
    if (std::holds_alternative<Item::Point>(item.what))
        return "[[point]]\ncell = " + cell_text(item) + "\nradius = 3\nactive = true\n";
    return "[[object]]\nkind = " + te::quoted(std::get<Item::Object>(item.what).kind) + "\ncell = " + cell_text(item) +
           "\n";
}

std::string unique_id(std::string_view prefix, const std::set<std::string, std::less<>>& in_use) {
    for (std::size_t n = 1;; ++n) {
        std::string id = std::string(prefix) + "_" + std::to_string(n);
        if (!in_use.count(id)) return id;
    }
}

base::Result<std::optional<std::string>, std::string> place(Workspace& workspace, std::string_view map_id,
                                                            const Item& item) {
    const std::string m(map_id);
    const std::string file = "maps/" + m + "/map.toml";
    if (auto text = workspace.text_of(file); !text) return base::err(text.error());
    auto spans = workspace.spans(file);
    if (!spans) return base::err(spans.error());
    const edit::Kind kind = kind_of(item);
    std::set<std::string, std::less<>> in_use;
    for (const auto& [at, range] : spans.value())
        if (at.kind == kind && at.id) in_use.insert(*at.id);
    std::optional<std::string> id;
    if (const auto* b = std::get_if<Item::Building>(&item.what)) id = unique_id(b->type, in_use);
    else if (std::holds_alternative<Item::Army>(item.what)) id = unique_id("army", in_use);
    const std::string table(table_of(item));
    const std::string label = "add " + table + " " + id.value_or("");

    workspace.begin_group();
    const auto fail = [&](std::string error) -> base::Result<std::optional<std::string>, std::string> {
        workspace.cancel_group();
        return base::err(std::move(error));
    };
    if (auto e = workspace.apply(edit::Edit{edit::Edit::Add{edit::Locator{file, kind, id, 0}, fragment(m, item, id)}}))
        return fail(*e);
    if (id) {
        const std::string key = m + "." + table + "." + *id + ".name";
        const std::string code = i18n::lang() == i18n::Lang::Russian ? "ru" : "en";
        const std::string own = "texts/" + code + ".toml";
        const auto files = texts_files(workspace);
        std::string chosen = own;
        if (files.empty()) {
            if (auto e = workspace.create_text_file(own, texts::empty_file({key}), "add texts")) return fail(*e);
        } else if (std::find(files.begin(), files.end(), own) == files.end()) {
            chosen = files.front();
        }
        const std::string lang = chosen.substr(6, chosen.size() - 6 - 5);
        auto [path, cell] = texts::set_cell(lang, key, *id);
        if (auto e = workspace.apply_docs("add name", {{path, {std::move(cell)}}})) return fail(*e);
    }
    workspace.end_group(label);
    return id;
}

}  // namespace studio::place
