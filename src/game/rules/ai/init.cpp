// The world AI's start of a new game and its restart after a load.
#include <cmath>

#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

void Game::ai_init(uint8_t loaded) {
    world::World& w = world;
    const map::TileMap& m = w.tiles();
    const double now = clock.minutes;
    const double n = std::floor(now / 1440.0) * 1440.0 + 720.0;
    const double next_noon = now <= n ? n : n + 1440.0;
    auto standing_of = [&](const world::Army& a) -> std::optional<uint64_t> {
        const map::Cell c = a.tile(m);
        if (auto l = w.location_covering(c.first, c.second); l && *l < w.locations.size()) return *l;
        return std::nullopt;
    };
    auto defence_at = [&](std::optional<uint64_t> l) { return l ? w.locations[*l].garrison_defence : 0; };
    for (world::Army& a : w.armies) a.mind.standing = standing_of(a);
    std::vector<size_t> enabled;
    for (size_t i = 0; i < w.armies.size(); ++i)
        if (w.armies[i].ai.enabled) enabled.push_back(i);
    for (size_t i : enabled) {
        world::Army& a = w.armies[i];
        const auto at = standing_of(a);
        const int32_t wages = ai::totals(*content, a.troops, 0).wages;
        a.mind.standing = at;
        a.mind.clean.clear();
        if (loaded) {
            a.mind.strength_bd = a.mind.defence;
            if (a.mind.wage_bill == 0) a.mind.wage_bill = wages;
            ai::rescore_buildings(*this, i);
            continue;
        }
        a.mind.strength_bd = 0;
        a.mind.wage_bill = wages;
        a.mind.income = 0;
        a.mind.village_avg = 0;
        ai::rescore_buildings(*this, i);
        world::Army& b = w.armies[i];
        b.mind.defence = defence_at(at);
        b.mind.idle = 0;
        b.mind.walked = 0;
        b.mind.no_path = true;
        b.budget = 0;
        b.mind.next_noon = next_noon;
        b.mind.income = b.ai.extra_income;
        b.mind.village_avg = 50;
        b.mind.village_today = 50;
        if (ai::patrol_stand(b)) b.mind.facing_none = true;
        else b.mind.stand_facing = ai::AiCell{0, 1};
    }
    if (!loaded) {
        for (world::Army& a : w.inactive) {
            const bool stand = ai::patrol_stand(a);
            ai::AiMind mind;
            mind.standing = standing_of(a);
            mind.buildings.assign(w.locations.size(), 0);
            mind.next_noon = next_noon;
            mind.income = a.ai.extra_income;
            mind.village_avg = 50;
            mind.village_today = 50;
            mind.defence = defence_at(mind.standing);
            mind.no_path = true;
            mind.facing_none = stand;
            if (!stand) mind.stand_facing = ai::AiCell{0, 1};
            a.mind = std::move(mind);
        }
        for (const world::Location& l : w.locations) {
            if (l.kind != world::LocationKind::Castle && l.kind != world::LocationKind::Fort) continue;
            auto* o = std::get_if<world::ArmyOwner>(&l.owner);
            if (!o) continue;
            auto give = [&](std::vector<world::Army>& list) {
                for (world::Army& a : list)
                    if (a.id == o->id && a.ai.enabled) {
                        a.mind.income = ai::saturate(int64_t{a.mind.income} + l.gold_income);
                        return true;
                    }
                return false;
            };
            if (!give(w.armies)) give(w.inactive);
        }
    }
    for (auto* list : {&w.armies, &w.inactive})
        for (world::Army& a : *list) {
            a.talk = 0;
            a.mind.talk.clear();
        }
    if (!loaded) {
        const uint64_t today = Game::now();
        for (auto* list : {&w.armies, &w.inactive})
            for (world::Army& a : *list)
                if (a.ai.enabled)
                    for (world::Troop& t : a.troops)
                        if (t.last_paid == 0) t.last_paid = today;
    }
    // The stride lists are not saved: every route gets them back.
    for (auto* list : {&w.armies, &w.inactive})
        for (world::Army& a : *list) ai::goals::rebuild_strides(m, a);
    const auto& reach = content->options.ai_distance;
    for (size_t i : enabled) {
        if (ai::patrol_stand(w.armies[i])) continue;
        std::optional<ai::Side> side;
        for (size_t j : enabled) {
            if (i == j || ai::patrol_stand(w.armies[j])) continue;
            const int64_t d = ai::ai_distance(m.grid, w.armies[i].tile(m), w.armies[j].tile(m));
            if (d > reach[static_cast<size_t>(w.armies[i].ai.style)]) continue;
            if (!side) side = ai::army_side(*this, i, 1);
            const int32_t score = ai::army_score_of(*this, i, j, *side);
            w.armies[i].mind.scores[w.armies[j].uid] = score;
            w.armies[i].mind.clean.insert(w.armies[j].uid);
        }
    }
}

}  // namespace rules::playthrough
