#include "game/rules/chronicle/summary.hpp"

#include <algorithm>

namespace rules::chronicle {

namespace {

// A later candidate replaces the best only when strictly greater, so the
// earliest of equals stays.
template <class V>
void keep_greatest(std::optional<Entry>& best, V& best_value, const Entry& e, V value) {
    if (!best || value > best_value) {
        best = e;
        best_value = value;
    }
}

}  // namespace

Totals totals_of(std::span<const Chapter> run, std::uint64_t now) {
    Totals t;
    if (run.empty()) return t;
    std::uint64_t latest = 0;
    for (const auto& c : run)
        for (const auto& e : c.entries) latest = std::max(latest, e.at_minutes);
    const std::uint64_t end = std::max(now, latest);
    const std::uint64_t from = run.front().from_minutes;
    t.days = day_number(end, from);
    for (const auto& c : run)
        for (const auto& e : c.entries) {
            if (const auto* b = std::get_if<Battle>(&e.kind)) {
                auto& n = b->won ? t.battles_won : t.battles_lost;
                n = add_saturated(n, 1);
                t.own_losses = add_saturated(t.own_losses, b->own_losses);
                t.foe_losses = add_saturated(t.foe_losses, b->foe_losses);
            } else if (std::holds_alternative<Captured>(e.kind)) {
                t.captured = add_saturated(t.captured, 1);
            } else if (std::holds_alternative<ArtefactFound>(e.kind) ||
                       std::holds_alternative<ArtefactBought>(e.kind)) {
                t.artefacts = add_saturated(t.artefacts, 1);
            } else if (std::holds_alternative<QuestDone>(e.kind)) {
                t.quests_done = add_saturated(t.quests_done, 1);
            }
        }
    return t;
}

std::optional<Summary> Chronicle::summary(std::size_t first, std::uint64_t now, bool defeat) const {
    const Chronicle& c = *this;
    if (c.chapters.empty()) return std::nullopt;
    const std::size_t start = std::min(first, c.chapters.size() - 1);
    const std::span<const Chapter> run(c.chapters.data() + start, c.chapters.size() - start);
    const Chapter& last = c.chapters.back();

    Summary s;
    for (const auto& e : last.entries) {
        if (const auto* b = std::get_if<Battle>(&e.kind)) s.map_marks.push_back(map_mark::Battle{b->at, b->won});
        else if (const auto* k = std::get_if<Captured>(&e.kind)) s.map_marks.push_back(map_mark::Captured{k->location});
    }
    for (const auto& ch : run)
        for (const auto& [day, steps] : ch.walk_days)
            if (!s.highlights.longest_walk || steps > s.highlights.longest_walk->second)
                s.highlights.longest_walk = std::pair{day, steps};
    s.title = last.title;
    s.from_minutes = run.front().from_minutes;
    s.first_chapter = start;
    s.totals = totals_of(run, now);

    std::uint32_t battle = 0, hired = 0;
    std::int32_t gold = 0;
    auto& h = s.highlights;
    for (const auto& ch : run)
        for (const auto& e : ch.entries) {
            if (const auto* b = std::get_if<Battle>(&e.kind))
                keep_greatest(h.biggest_battle, battle, e, add_saturated(b->own_losses, b->foe_losses));
            else if (const auto* k = std::get_if<Hired>(&e.kind)) keep_greatest(h.most_hired, hired, e, k->count);
            else if (const auto* n = std::get_if<Noon>(&e.kind)) keep_greatest(h.richest, gold, e, n->gold);
        }
    s.route = last.route;
    s.defeat = defeat;
    return s;
}

}  // namespace rules::chronicle
