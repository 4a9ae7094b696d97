#include "game/rules/journal/rows.hpp"

#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "core/search/unicode.hpp"

namespace rules::journal {

namespace {

std::string_view event_word() { return i18n::tr("Event"); }

std::uint64_t since(std::uint64_t now, std::uint64_t then) { return now > then ? now - then : 0; }

std::string without_cr(std::string_view text) {
    std::string out(text);
    std::erase(out, '\r');
    return out;
}

// The newest entry of a kind without story id for that event in the chapter.
const Entry* newest_map_entry(const History& h, EntryKind kind, std::uint16_t event) {
    for (auto it = h.entries.rbegin(); it != h.entries.rend(); ++it)
        if (it->kind == kind && !it->story && it->event == event && it->chapter == h.chapter) return &*it;
    return nullptr;
}

}  // namespace

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string GameView::fill_text(std::string_view text) const {
    return without_cr(replace_all(text, "#HERONAME", hero_name));
}

std::string GameView::story(std::string_view key) const { return story_text ? story_text(key) : std::string(key); }

std::string GameView::fill_title(std::string_view title) const {
    std::string_view t = search::unicode::trim(title);
    if (t.empty()) return std::string(event_word());
    return fill_text(t);
}

std::pair<std::string, std::string> GameView::event_texts(std::uint16_t n) const {
    const qm::qmm::Event* e = script ? script->event(n) : nullptr;
    if (!e) return {};
    return {std::string(search::unicode::trim(e->display_title())), e->message};
}

std::string GameView::event_title_or(std::uint16_t n, std::string_view fallback) const {
    const qm::qmm::Event* e = script ? script->event(n) : nullptr;
    if (!e) return std::string(fallback);
    const std::string title = e->display_title();
    std::string_view t = search::unicode::trim(title);
    if (t.empty()) return std::string(fallback);
    return fill_text(t);
}

namespace {

Row from_entry(const GameView& g, const Entry& e) {
    Row r;
    r.minutes = static_cast<double>(e.minutes);
    r.title = g.fill_title(e.story ? g.story(e.title) : e.title);
    r.text = g.fill_text(e.story ? g.story(e.text) : e.text);
    r.chapter = e.chapter;
    return r;
}

template <class Pred>
void newest_first(const GameView& g, std::vector<Row>& out, Pred keep) {
    const auto& entries = g.journal->entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (keep(*it)) out.push_back(from_entry(g, *it));
}

}  // namespace

Row GameView::quest_row(std::uint16_t n) const {
    const std::uint32_t chapter = journal ? journal->chapter : 0;
    const qm::qmm::Event* e = script ? script->event(n) : nullptr;
    Row r;
    r.chapter = chapter;
    if (!e) {
        r.title = event_word();
        return r;
    }
    const std::string title = e->display_title();
    std::string_view t = search::unicode::trim(title);
    r.title = t.empty() ? std::string(event_word()) : std::string(t);
    r.text = without_cr(e->question.empty() ? e->message : e->question + "\n" + e->message);
    if (journal)
        if (const Entry* q = newest_map_entry(*journal, EntryKind::Quest, n))
            r.minutes = static_cast<double>(q->minutes);
    if (const events::EventState* s = script->state_of(n); s && s->last_fired) r.elapsed = since(now, *s->last_fired);
    return r;
}

std::vector<Row> GameView::journal_rows(std::uint8_t tab) const {
    std::vector<Row> out;
    if (!journal) return out;
    const History& h = *journal;
    auto of_kind = [](EntryKind k) { return [k](const Entry& e) { return e.kind == k; }; };
    switch (tab) {
        case 0: {
            for (auto it = h.entries.rbegin(); it != h.entries.rend(); ++it) {
                if (it->kind != EntryKind::Quest || !it->story) continue;
                Row r = from_entry(*this, *it);
                r.elapsed = since(now, it->minutes);
                out.push_back(std::move(r));
            }
            if (script)
                for (auto it = script->journal.rbegin(); it != script->journal.rend(); ++it)
                    out.push_back(quest_row(*it));
            break;
        }
        case 1: {
            newest_first(*this, out, of_kind(EntryKind::Completed));
            if (!script) break;
            for (auto it = script->completed.rbegin(); it != script->completed.rend(); ++it) {
                if (newest_map_entry(h, EntryKind::Completed, *it)) continue;
                if (const Entry* q = newest_map_entry(h, EntryKind::Quest, *it)) {
                    out.push_back(from_entry(*this, *q));
                    continue;
                }
                Row r;
                r.title = event_title_or(*it, event_word());
                r.text = fill_text(event_texts(*it).second);
                r.chapter = h.chapter;
                out.push_back(std::move(r));
            }
            break;
        }
        case 2: newest_first(*this, out, of_kind(EntryKind::Rumour)); break;
        default: newest_first(*this, out, of_kind(EntryKind::Message)); break;
    }
    return out;
}

}  // namespace rules::journal
