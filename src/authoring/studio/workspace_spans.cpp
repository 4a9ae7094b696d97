// The workspace's cache of map entry spans: an entry is used only while its
// text is the file's current text, so no edit ever has to invalidate it.
#include "authoring/studio/workspace.hpp"

namespace studio {

base::Result<SpanCache*, std::string> Workspace::cache_entry(std::string_view path) {
    auto text = text_of(path);
    if (!text) return base::err(text.error());
    const std::string key(path);
    if (auto it = span_cache.find(key); it != span_cache.end() && it->second.text == text.value()) return &it->second;
    auto listed = edit::spans(key, text.value());
    if (!listed) return base::err(listed.error());
    SpanCache& entry = span_cache[key];
    entry = SpanCache{std::move(text).value(), std::move(listed).value(), nullptr, nullptr};
    return &entry;
}

base::Result<edit::SpanList, std::string> Workspace::spans(std::string_view path) {
    auto entry = cache_entry(path);
    if (!entry) return base::err(entry.error());
    return entry.value()->spans;
}

base::Result<std::shared_ptr<const std::vector<brush::ObjectRow>>, std::string> Workspace::object_rows(
    std::string_view path) {
    auto entry = cache_entry(path);
    if (!entry) return base::err(entry.error());
    SpanCache& e = *entry.value();
    if (!e.rows) e.rows = std::make_shared<std::vector<brush::ObjectRow>>(brush::object_rows(e.text));
    return e.rows;
}

base::Result<std::shared_ptr<const brush::RowIndex>, std::string> Workspace::object_index(std::string_view path) {
    auto rows = object_rows(path);
    if (!rows) return base::err(rows.error());
    SpanCache& e = *cache_entry(path).value();
    if (!e.index) e.index = std::make_shared<const brush::RowIndex>(*e.rows);
    return e.index;
}

std::optional<edit::Locator> Workspace::locator_at(std::string_view path, std::size_t position) {
    auto entry = cache_entry(path);
    if (!entry) return std::nullopt;
    for (const auto& [at, range] : entry.value()->spans)
        if (range.start <= position && position < range.end) return at;
    return std::nullopt;
}

Error Workspace::set_texts(const std::string& label, const std::vector<std::pair<std::string, std::string>>& texts) {
    end_text_edit();
    std::vector<history::Change> kept;
    for (const auto& [path, text] : texts) {
        auto i = open_doc(path);
        if (!i) return i.error();
        Doc& doc = docs[i.value()];
        if (doc.text == text) continue;
        kept.push_back(history::Change{history::Change::Text::of(path, doc.text, text)});
        doc.text = text;
    }
    if (kept.size() == 1) record(history::Step{label, std::move(kept.front())});
    else if (kept.size() > 1) record(history::Step{label, history::Change{history::Change::Group{std::move(kept)}}});
    return std::nullopt;
}

}  // namespace studio
