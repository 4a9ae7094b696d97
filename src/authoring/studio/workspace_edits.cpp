// The workspace's edits: map edits spliced in place by the cached spans when
// they can be, else through the whole text; document edits of several files
// as one step. A text that does not parse is never edited.
#include <algorithm>

#include "authoring/studio/shift_rows.hpp"
#include "authoring/studio/workspace.hpp"

namespace studio {

namespace {

std::string stale_text(std::string_view path, const edit::ParseError& e) {
    return "stale: " + std::string(path) + " line " + std::to_string(e.line) + ": " + e.message;
}

// The rows to change: the cached list itself when nothing else holds it.
std::vector<brush::ObjectRow>* own_rows(SpanCache& entry) {
    if (!entry.rows) return nullptr;
    entry.index.reset();
    if (entry.rows.use_count() != 1) entry.rows = std::make_shared<std::vector<brush::ObjectRow>>(*entry.rows);
    // The list was made mutable (object_rows, install_fast); const only to its readers.
    return const_cast<std::vector<brush::ObjectRow>*>(entry.rows.get());
}

}  // namespace

Error Workspace::apply(const edit::Edit& e) {
    end_text_edit();
    const std::string& path = e.at().file;
    auto i = open_doc(path);
    if (!i) return i.error();
    const std::string old = docs[i.value()].text;
    std::optional<std::string> now;
    if (auto entry = cache_entry(path)) {
        SpanCache& c = *entry.value();
        if (auto spliced = edit::edit_in_place(old, c.spans, e)) {
            if (auto* rows = own_rows(c)) shift_rows(*rows, spliced->second);
            c.text = spliced->first;
            now = std::move(spliced->first);
        }
    }
    if (!now) {
        if (auto bad = edit::parse_error(old)) return stale_text(path, *bad);
        auto t = edit::apply_to_text(old, e);
        if (!t) return t.error();
        now = std::move(t).value();
    }
    docs[i.value()].text = *now;
    record(history::Step::text(path, old, std::move(*now), e.label()));
    return std::nullopt;
}

Error Workspace::apply_all(const std::string& label, const std::vector<edit::Edit>& edits) {
    if (edits.empty()) return std::nullopt;
    const std::string& path = edits.front().at().file;
    for (const edit::Edit& e : edits)
        if (e.at().file != path) {
            for (const edit::Edit& each : edits)
                if (auto err = apply(each)) return err;
            return std::nullopt;
        }
    end_text_edit();
    auto i = open_doc(path);
    if (!i) return i.error();
    const std::string old = docs[i.value()].text;
    std::optional<SpanCache> kept;
    if (auto it = span_cache.find(path); it != span_cache.end()) {
        if (it->second.text == old) kept = std::move(it->second);
        span_cache.erase(it);
    }
    if (!kept) {
        auto listed = edit::spans(path, old);
        if (!listed) {
            if (auto bad = edit::parse_error(old)) return stale_text(path, *bad);
            return "stale: " + path + " line 1: does not parse";
        }
        kept = SpanCache{old, std::move(listed).value(), nullptr, nullptr};
    }
    SpanCache& entry = *kept;
    const bool deletes = std::all_of(edits.begin(), edits.end(), [](const edit::Edit& e) {
        return std::holds_alternative<edit::Edit::Delete>(e.what);
    });
    std::optional<std::string> now;
    if (deletes) {
        std::vector<edit::Locator> gone;
        for (const edit::Edit& e : edits) gone.push_back(e.at());
        if (auto spliced = edit::remove_all_in_place(old, entry.spans, gone)) {
            if (auto* rows = own_rows(entry))
                for (const edit::Shift& s : spliced->second) shift_rows(*rows, s);
            now = std::move(spliced->first);
        }
    } else if (auto spliced = edit::edit_batch_in_place(old, entry.spans, edits)) {
        if (auto* rows = own_rows(entry)) shift_rows_changed(*rows, spliced->second);
        now = std::move(spliced->first);
    }
    if (!now) {
        std::string work = old;
        for (const edit::Edit& e : edits) {
            if (auto spliced = edit::edit_in_place(work, entry.spans, e)) {
                if (auto* rows = own_rows(entry)) shift_rows(*rows, spliced->second);
                work = std::move(spliced->first);
                continue;
            }
            auto t = edit::apply_to_text(work, e);
            if (!t) return t.error();
            work = std::move(t).value();
            auto listed = edit::spans(path, work);
            if (!listed) return listed.error();
            entry.spans = std::move(listed).value();
            entry.rows.reset();
            entry.index.reset();
        }
        now = std::move(work);
    }
    if (*now != old) {
        docs[i.value()].text = *now;
        record(history::Step::text(path, old, *now, label));
    }
    entry.text = std::move(*now);
    span_cache[path] = std::move(entry);
    return std::nullopt;
}

Error Workspace::apply_docs(const std::string& label,
                            const std::vector<std::pair<std::string, std::vector<doc::DocEdit>>>& edits) {
    end_text_edit();
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [path, list] : edits) {
        auto i = open_doc(path);
        if (!i) return i.error();
        const std::string& text = docs[i.value()].text;
        if (auto bad = edit::parse_error(text)) return stale_text(path, *bad);
        auto next = doc::apply_all(text, list);
        if (!next) return next.error();
        texts.emplace_back(path, std::move(next).value());
    }
    return set_texts(label, texts);
}

}  // namespace studio
