// Target planning: the scores an army gives buildings, armies and the hero,
// the planning mask that keeps it away from danger, and the plan handed to
// the planner pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/rules/ai/move.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/world/world.hpp"

namespace rules::ai {

// Gold the army may spend: what it keeps for its pay and counts of its
// income; never below 0.
int32_t spare_gold(const playthrough::Game& g, size_t army);
// min(gold, r) without the floor at 0.
int64_t spare_gold_raw(const playthrough::Game& g, size_t army);

// The score army gives a target army (or the hero when target is none).
int32_t army_score_of(const playthrough::Game& g, size_t army, std::optional<size_t> target, const Side& own);

struct Contact {
    bool hero = false;
    size_t army = 0;
};
// The hero and the armies an army may meet, into out, which it clears first.
void contacts(const playthrough::Game& g, std::vector<Contact>& out);

int32_t building_score_with(const playthrough::Game& g, size_t army, size_t location, int32_t spare, int32_t strength,
                            const Side& own, const std::vector<Contact>& contacts);
int32_t building_score(const playthrough::Game& g, size_t army, size_t location);
void rescore_buildings(playthrough::Game& g, size_t army);

// Always true: the army planned.
bool ai_plan(playthrough::Game& g, size_t army, const Scan& scan, const HeroSpots& spots);

// The hero's relation toward a faction; 0 outside 1 to 4.
inline int8_t hero_relation(const playthrough::Game& g, uint8_t faction) {
    if (faction < 1 || faction > 4) return 0;
    return world::relation(g.world.relations[0][faction - 1]);
}
// Whether the army holds the location.
inline bool owns(const world::Location& l, const world::Army& a) {
    auto* o = std::get_if<world::ArmyOwner>(&l.owner);
    return o && o->id == a.id;
}

// The relation of an army toward a faction; 0 outside 1 to 4.
inline int8_t relation_toward(const world::Army& a, uint8_t faction) {
    if (faction < 1 || faction > 4) return 0;
    return world::relation(a.ai.relations[faction - 1]);
}

// A location's attitude toward a faction: its own for the hero's, else its relation.
int8_t attitude_toward(const world::Location& l, uint8_t faction);

}  // namespace rules::ai
