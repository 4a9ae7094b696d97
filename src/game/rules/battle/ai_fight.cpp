#include "game/rules/battle/ai_fight.hpp"

#include <memory>

#include "game/rules/battle/battle.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle {

namespace {

// Index of each fighter in its side's units: the player's by origin, the
// enemy's in fighter order.
std::vector<size_t> side_indices(const Battle& fight) {
    std::vector<size_t> out(fight.fighters.size());
    size_t enemy_seen = 0;
    for (size_t i = 0; i < fight.fighters.size(); ++i) {
        const Fighter& f = fight.fighters[i];
        out[i] = f.team == Team::Player ? f.origin.value_or(0) : enemy_seen++;
    }
    return out;
}

void rows_of(const Battle& fight, std::vector<uint8_t> (&rows)[2], size_t na, size_t nb) {
    rows[0].assign(na, 0);
    rows[1].assign(nb, 0);
    const std::vector<size_t> index = side_indices(fight);
    for (size_t i = 0; i < fight.fighters.size(); ++i) {
        const Fighter& f = fight.fighters[i];
        if (f.team == Team::Player && !f.origin) continue;
        auto& list = rows[f.team == Team::Player ? 0 : 1];
        if (index[i] < list.size()) list[index[i]] = static_cast<uint8_t>(f.slot.row);
    }
}

}  // namespace

AiFightResult ai_fight(const content::Content& c, const AiFightSide& a, const AiFightSide& b, int32_t end_turn,
                       const std::array<std::array<int32_t, 12>, 2>* records, bool awards) {
    // The battle only borrows the content for the length of the call.
    std::shared_ptr<const content::Content> borrowed(std::shared_ptr<const content::Content>(), &c);
    std::vector<std::pair<size_t, units::Unit>> player;
    for (size_t i = 0; i < a.units.size(); ++i) player.emplace_back(i, a.units[i]);
    // Out of the player's sight: the thread's battle counters are left as
    // they were, and nothing is recorded as the player's.
    const PatchGlobals saved = patch_globals();
    recording::hook::EngineScope engine;
    Battle fight = Battle::create(borrowed, player, b.units, false);
    fight.logging = false;
    fight.improved_ai = 0;
    fight.building_defence = {a.defence, b.defence};
    fight.worth_defence = {a.strength_bd, b.strength_bd};
    fight.worth_by_level = {a.bare, b.bare};
    // The forecast is a whole playout of its own, as long as the fight:
    // only the awards read its result, but its playout moves the battle
    // counters on, which a fighter with Hunger or Flock reads. Such a fight
    // is fought again with the forecast.
    fight.forecast_on = awards;
    fight.auto_arrange(0);
    fight.auto_arrange(1);
    if (records) fight.set_side_records(*records);
    AiFightResult r;
    rows_of(fight, r.start_rows, a.units.size(), b.units.size());
    fight.auto_play_to_end();
    set_patch_globals(saved);
    if (!awards && fight.counters_read) {
        r = ai_fight(c, a, b, end_turn, records, true);
        for (auto& list : r.xp_awards) list.clear();
        return r;
    }
    rows_of(fight, r.end_rows, a.units.size(), b.units.size());
    r.records = fight.side_records();

    r.turns = static_cast<int32_t>(fight.round);
    for (const units::Unit& u : a.units) r.hp[0].push_back(u.hp);
    for (const units::Unit& u : b.units) r.hp[1].push_back(u.hp);
    const std::vector<size_t> side_index = side_indices(fight);
    for (size_t i = 0; i < fight.fighters.size(); ++i) {
        const Fighter& f = fight.fighters[i];
        if (f.team == Team::Player && !f.origin) continue;
        std::vector<int32_t>& hp = r.hp[f.team == Team::Player ? 0 : 1];
        if (side_index[i] < hp.size()) hp[side_index[i]] = std::max(f.hp, 0);
    }
    for (int s = 0; s < 2 && awards; ++s)
        for (const auto& [f, award] : fight.xp_awards(s == 0 ? Team::Player : Team::Enemy))
            if (f < side_index.size()) r.xp_awards[s].push_back({side_index[f], award});
    return r;
}

}  // namespace rules::battle
