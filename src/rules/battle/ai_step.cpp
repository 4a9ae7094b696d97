// Stand-in for rules::battle: Battle::ai_step's signature is real; its body takes the active fighter's first option in fighter order.
#include "rules/battle/battle.hpp"

namespace rules::battle {

bool Battle::ai_step() {
    const auto a = active_fighter();
    if (!a) return false;
    for (size_t t = 0; t < fighters.size(); ++t) {
        const Fighter& f = fighters[*a];
        const OptionKind k = option_at(*a, f.slot.row, f.slot.col, t);
        if (k == OptionKind::None) continue;
        // Help only when it heals; a fighter that can only bless waits.
        if (k == OptionKind::Bless) continue;
        return act_with(t, k).result.has_value();
    }
    return false;
}

}  // namespace rules::battle
