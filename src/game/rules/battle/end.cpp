#include <algorithm>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::battle {

using formation::Row;

Outcome Battle::outcome() const {
    if (fighters.empty()) return Outcome::Defeat;
    const bool player = side_alive(Team::Player), enemy = side_alive(Team::Enemy);
    if (!enemy) return player ? Outcome::Victory : Outcome::Defeat;
    if (!player) return Outcome::Defeat;
    return end ? Outcome::Victory : Outcome::Ongoing;
}

std::optional<EndReason> Battle::end_reason() const {
    if (side_alive(Team::Player) && side_alive(Team::Enemy) && !end) return std::nullopt;
    return end.value_or(EndReason::Fallen);
}

bool Battle::kill_check(size_t victim, size_t attacker) {
    if (at_index(victim).hp >= 1) return false;
    if (at_index(attacker).living() && curse_takes(victim, attacker)) curse_kill(attacker, victim);
    fighters[victim].standing = false;
    fall_upkeep();
    collapse(fighters[victim].team);
    return true;
}

void Battle::collapse(Team side) {
    auto held = [&](Row r) {
        return std::any_of(fighters.begin(), fighters.end(),
                           [&](const Fighter& f) { return f.team == side && f.living() && f.slot.row == r; });
    };
    if (held(Row::Front)) return;
    auto& c = cells[static_cast<uint8_t>(side)];
    const bool player = side == Team::Player;
    for (Row from : {Row::Back, Row::Reserve}) {
        if (!held(from)) continue;
        const auto fr = static_cast<uint8_t>(from);
        c[0] = c[fr];
        c[fr].fill(true);
        for (Fighter& f : fighters)
            if (f.team == side && f.living() && f.slot.row == from) {
                f.slot.row = Row::Front;
                if (from == Row::Reserve) f.actions = 0;
            }
        if (from == Row::Back) say(*this, player ? "Your rear steps forward" : "The enemy rear steps forward");
        else say(*this, player ? "Your reserve steps forward" : "The enemy reserve steps forward");
        return;
    }
}

void Battle::force_end(Team winner) {
    auto scope = recording::actions::battle_scope(recording::actions::battle_act::ForceEnd{winner == Team::Player});
    if (unbegun) begin();
    const Team loser = winner == Team::Player ? Team::Enemy : Team::Player;
    for (Fighter& f : fighters) {
        if (f.team != loser || !f.living()) continue;
        const uint32_t lost = static_cast<uint32_t>(std::max(f.hp, 0));
        f.damage_taken += lost;
        round_losses[static_cast<uint8_t>(loser)] += lost;
        f.hp = 0;
        f.standing = false;
    }
    active.reset();
    say(*this, winner == Team::Player ? "The enemy falls to a cheat" : "Your army falls to a cheat");
}

}  // namespace rules::battle
