// Stand-in for rules::battle: OptionKind, Fighter::unit, Fighter::bonuses and the Hit fields are real; Fighter's echo_gate, curse_power and curse_resist are placeholders for the battle model's fields, and Battle holds only its fighters and content.
// The tactical battle, as far as the battle sounds and echoes read it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qm/data/bonus.hpp"
#include "rules/content/content.hpp"

namespace rules::battle {

struct Fighter {
    uint32_t unit = 0;  // unit type id
    std::vector<qm::data::Bonus> bonuses;
    int32_t echo_gate = 0;     // above 0: the hit always echoes fully
    int32_t curse_power = 0;   // the acting side of the Ghost test
    int32_t curse_resist = 0;  // the target side of the Ghost test
};

// What one fighter can do to another; the numbers are stored in recorded
// battle commands.
enum class OptionKind : uint8_t { Melee, LongStrike, Shot, MagicStrike, Curse, Heal, Bless, None };

// One hit of a battle step.
struct Hit {
    int32_t flags = 0;  // nonzero: no echo
    OptionKind kind = OptionKind::Melee;
    uint32_t target = 0;
};

struct Battle {
    std::vector<Fighter> fighters;
    std::shared_ptr<const content::Content> content;
};

}  // namespace rules::battle
