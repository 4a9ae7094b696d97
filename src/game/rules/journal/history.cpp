#include "game/rules/journal/history.hpp"

#include "core/i18n/i18n.hpp"
#include "core/search/unicode.hpp"

namespace rules::journal {

namespace {

// The newest quest of a story id, or end.
std::vector<Entry>::iterator newest_story_quest(std::vector<Entry>& entries, std::string_view id) {
    for (auto it = entries.end(); it != entries.begin();) {
        --it;
        if (it->kind == EntryKind::Quest && it->story && *it->story == id) return it;
    }
    return entries.end();
}

}  // namespace

void History::push(Entry e) {
    for (auto it = entries.rbegin(); it != entries.rend() && it->minutes == e.minutes; ++it)
        if (*it == e) return;
    entries.push_back(std::move(e));
}

void History::record(EntryKind kind, std::uint16_t event, std::uint64_t minutes, std::string title, std::string text) {
    push(Entry{kind, event, std::nullopt, chapter, minutes, std::move(title), std::move(text)});
}

void History::story_quest(std::string_view id, std::uint64_t minutes, std::string title, std::string text) {
    auto it = newest_story_quest(entries, id);
    if (it != entries.end()) {
        it->title = std::move(title);
        it->text = std::move(text);
        it->chapter = chapter;
        return;
    }
    push(Entry{EntryKind::Quest, 0, std::string(id), chapter, minutes, std::move(title), std::move(text)});
}

bool History::story_quest_done(std::string_view id, std::uint64_t minutes) {
    auto it = newest_story_quest(entries, id);
    if (it == entries.end()) return false;
    Entry e = std::move(*it);
    entries.erase(it);
    e.kind = EntryKind::Completed;
    e.minutes = minutes;
    e.chapter = chapter;
    entries.push_back(std::move(e));
    return true;
}

void History::story_message(std::string_view id, std::uint64_t minutes, std::string title, std::string text) {
    if (search::unicode::trim(text).empty()) return;
    push(Entry{EntryKind::Message, 0, std::string(id), chapter, minutes, std::move(title), std::move(text)});
}

void History::name_chapter(std::string_view name) {
    if (titles.size() < static_cast<std::size_t>(chapter) + 1) titles.resize(static_cast<std::size_t>(chapter) + 1);
    titles[chapter] = std::string(search::unicode::trim(name));
}

std::string History::chapter_heading(std::uint32_t n) const {
    if (n < titles.size() && !titles[n].empty()) return titles[n];
    return i18n::fill(i18n::tr("Chapter {n}"), {{"n", std::uint64_t{n} + 1}});
}

}  // namespace rules::journal
