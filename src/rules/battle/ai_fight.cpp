#include "rules/battle/ai_fight.hpp"

#include <memory>

#include "rules/battle/battle.hpp"
#include "rules/recording/hook.hpp"

namespace rules::battle {

AiFightResult ai_fight(const content::Content& c, const AiFightSide& a, const AiFightSide& b, int32_t) {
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
    fight.auto_arrange(0);
    fight.auto_arrange(1);
    fight.auto_play_to_end();
    set_patch_globals(saved);

    AiFightResult r;
    r.turns = static_cast<int32_t>(fight.round);
    for (const units::Unit& u : a.units) r.hp[0].push_back(u.hp);
    for (const units::Unit& u : b.units) r.hp[1].push_back(u.hp);
    size_t enemy_seen = 0;
    std::vector<size_t> side_index(fight.fighters.size());
    for (size_t i = 0; i < fight.fighters.size(); ++i) {
        const Fighter& f = fight.fighters[i];
        if (f.team == Team::Player) {
            side_index[i] = f.origin.value_or(0);
            if (f.origin && *f.origin < r.hp[0].size()) r.hp[0][*f.origin] = std::max(f.hp, 0);
        } else {
            side_index[i] = enemy_seen;
            if (enemy_seen < r.hp[1].size()) r.hp[1][enemy_seen] = std::max(f.hp, 0);
            ++enemy_seen;
        }
    }
    for (int s = 0; s < 2; ++s)
        for (const auto& [f, award] : fight.xp_awards(s == 0 ? Team::Player : Team::Enemy))
            if (f < side_index.size()) r.xp_awards[s].push_back({side_index[f], award});
    return r;
}

}  // namespace rules::battle
