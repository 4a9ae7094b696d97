// Stand-in for the tactical battle until its owner builds it: only the
// fighter and hit fields that the audio-visual log reads.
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

// One hit of a battle step.
struct Hit {
    int32_t flags = 0;  // nonzero: no echo
    uint8_t kind = 0;   // 0, 1 melee; 2 shot; 3, 4 magic; 5 cure; 6 bless
    uint32_t target = 0;
};

struct Battle {
    std::vector<Fighter> fighters;
    std::shared_ptr<const content::Content> content;
};

}  // namespace rules::battle
