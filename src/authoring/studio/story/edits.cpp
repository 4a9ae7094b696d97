// Document edits of one trigger or one dialog, and the garrison repair.
#include <algorithm>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/story/steps.hpp"

namespace studio::story {

namespace {

namespace te = toml_doc::edit;
using doc::DocEdit;

doc::Path entry_path(const char* array, std::string_view id) { return {doc::entry_id(array, std::string(id))}; }

Row rows_value(std::vector<Row> rows) {
    const bool many = rows.size() >= 2;
    return edit::array_value(std::move(rows), many);
}

void drop_key(Row& row, std::string_view key) {
    std::erase_if(row.entries, [&](const auto& e) { return e.first == key; });
}

}  // namespace

DocEdit set_when(std::string_view trigger, Row event) {
    return DocEdit{DocEdit::Set{entry_path("trigger", trigger), "when", std::move(event)}};
}

std::vector<DocEdit> list_edit(doc::Path path, std::string_view key, std::vector<Row> rows, bool remove_when_empty) {
    if (!rows.empty()) return {DocEdit{DocEdit::Set{std::move(path), std::string(key), rows_value(std::move(rows))}}};
    if (remove_when_empty) return {DocEdit{DocEdit::RemoveKey{std::move(path), std::string(key)}}};
    return {};
}

std::vector<DocEdit> set_trigger_list(std::string_view trigger, std::string_view key, std::vector<Row> rows,
                                      bool remove_when_empty) {
    return list_edit(entry_path("trigger", trigger), key, std::move(rows), remove_when_empty);
}

DocEdit set_dialog_key(std::string_view dialog, std::string_view key, std::optional<Row> value) {
    if (!value) return DocEdit{DocEdit::RemoveKey{entry_path("dialog", dialog), std::string(key)}};
    return DocEdit{DocEdit::Set{entry_path("dialog", dialog), std::string(key), std::move(*value)}};
}

DocEdit drop_choice(std::string_view dialog, std::string_view choice) {
    return DocEdit{DocEdit::DeleteEntry{entry_path("dialog", dialog), "choice", doc::Pick::id(std::string(choice))}};
}

DocEdit add_choice(std::string_view dialog, std::string_view choice, std::string_view text_key) {
    return DocEdit{DocEdit::AddEntry{entry_path("dialog", dialog),
                                     "choice",
                                     {{"id", te::Value::string(choice)}, {"text", te::Value::string(text_key)}}}};
}

DocEdit new_dialog(std::string_view id, std::string_view title_key, std::string_view text_key) {
    return DocEdit{DocEdit::AddEntry{{},
                                     "dialog",
                                     {{"id", te::Value::string(id)},
                                      {"title", te::Value::string(title_key)},
                                      {"text", te::Value::string(text_key)}}}};
}

DocEdit new_trigger(std::string_view id, std::string_view map, Row event, std::vector<Row> actions) {
    std::vector<std::pair<std::string, te::Value>> fields{
        {"id", te::Value::string(id)}, {"map", te::Value::string(map)}, {"when", std::move(event)}};
    if (!actions.empty()) fields.emplace_back("then", rows_value(std::move(actions)));
    return DocEdit{DocEdit::AddEntry{{}, "trigger", std::move(fields)}};
}

void fix_garrison(Section section, Row& row, std::string_view building) {
    const auto kind = kind_key(section, row);
    if (kind != "add_units" && kind != "remove_spells") return;
    const Row* main = row_find(row, *kind);
    if (main && text_of(*main) == "garrison") {
        if (!row_find(row, "garrison")) row.entries.emplace_back("garrison", te::Value::string(building));
        drop_key(row, "of");
    } else {
        drop_key(row, "garrison");
    }
}

}  // namespace studio::story
