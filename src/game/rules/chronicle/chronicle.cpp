#include "game/rules/chronicle/chronicle.hpp"

#include <cmath>
#include <limits>

namespace rules::chronicle {

namespace {

// Hires, dismissals and deaths of one type at one minute become one entry.
template <class K>
bool merge_count(EntryKind& last, const EntryKind& k) {
    auto* a = std::get_if<K>(&last);
    auto* b = std::get_if<K>(&k);
    if (!a || !b || a->unit != b->unit) return false;
    a->count = add_saturated(a->count, b->count);
    return true;
}

}  // namespace

std::uint32_t add_saturated(std::uint32_t a, std::uint32_t b) {
    constexpr std::uint32_t MAX = std::numeric_limits<std::uint32_t>::max();
    return b > MAX - a ? MAX : a + b;
}

std::uint64_t day_number(std::uint64_t at, std::uint64_t from) { return (at > from ? at - from : 0) / 1440 + 1; }

Chapter& Chronicle::current(std::uint64_t t) {
    if (chapters.empty()) chapters.push_back(Chapter{{}, t, {}, {}, {}, {}});
    return chapters.back();
}

void Chronicle::start(std::string title, std::uint64_t t) {
    chapters.push_back(Chapter{std::move(title), t, {}, {}, {}, {}});
}

void Chronicle::record(std::uint64_t t, EntryKind kind) {
    Chapter& c = current(t);
    if (!c.entries.empty() && c.entries.back().at_minutes == t) {
        EntryKind& last = c.entries.back().kind;
        if (merge_count<Hired>(last, kind) || merge_count<Dismissed>(last, kind) || merge_count<Fell>(last, kind))
            return;
    }
    c.entries.push_back(Entry{t, std::move(kind)});
}

void Chronicle::route_step(std::uint64_t t, std::int32_t column, std::int32_t row) {
    Chapter& c = current(t);
    const Cell cell{column, row};
    if (!c.route.empty() && c.route.back() == cell) return;
    c.route.push_back(cell);
    auto& n = c.walk_days[t / 1440];
    n = add_saturated(n, 1);
}

void Chronicle::note_first_visit(std::uint64_t t, std::uint16_t location) {
    if (!current(t).visited.insert(location).second) return;
    record(t, FirstVisit{location});
}

void Chronicle::note_text(std::uint64_t t, std::uint16_t event) {
    record(t, Text{text_ref::Event{event}, std::nullopt});
}

void Chronicle::note_answer(std::uint64_t t, std::uint16_t event, bool yes) {
    Chapter& c = current(t);
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        auto* text = std::get_if<Text>(&it->kind);
        if (!text || text->answer) continue;
        auto* ev = std::get_if<text_ref::Event>(&text->text);
        if (ev && ev->id == event) {
            text->answer = yes;
            return;
        }
    }
    record(t, Text{text_ref::Event{event}, yes});
}

void Chronicle::note_quest_done(std::uint64_t t, std::uint16_t quest) {
    Chapter& c = current(t);
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        if (auto* d = std::get_if<QuestDone>(&it->kind); d && d->quest == quest) return;
        if (auto* q = std::get_if<QuestTaken>(&it->kind); q && q->quest == quest) break;
    }
    record(t, QuestDone{quest});
}

void Chronicle::begin_after_load(std::string title, std::uint64_t t) {
    if (!chapters.empty()) return;
    start(std::move(title), t);
    record(t, EarlierDaysNotRecorded{});
}

std::uint64_t Chronicle::day_of(std::uint64_t t) const {
    return day_number(t, chapters.empty() ? t : chapters.front().from_minutes);
}

Chronicle Chronicle::with_texts(const EventTextFn& event_text) const {
    Chronicle out = *this;
    for (auto& c : out.chapters)
        for (auto& e : c.entries) {
            auto* text = std::get_if<Text>(&e.kind);
            if (!text) continue;
            auto* ev = std::get_if<text_ref::Event>(&text->text);
            if (!ev) continue;
            if (auto s = event_text(ev->id, text->answer.has_value())) text->text = text_ref::Text{std::move(*s)};
        }
    return out;
}

void Chronicle::fallen(std::uint64_t t, std::span<const bool> alive_before, std::span<const Member> squad) {
    const std::size_t n = std::min(alive_before.size(), squad.size());
    for (std::size_t i = 0; i < n; ++i)
        if (alive_before[i] && squad[i].hp <= 0) record(t, Fell{squad[i].unit, 1});
}

}  // namespace rules::chronicle

MORVEK_RECORD_FAMILY_DEFINE(rules::chronicle::Chronicle)
