// A blessing or curse: four signed changes to a fighter's attack, defence,
// initiative and actions; and the same formulas for the unit sheet.
#pragma once

#include <cstdint>
#include <string>

namespace qm::data {
struct GlobalOptions;
}

namespace rules::battle {

struct Buff {
    int32_t attack = 0;
    int32_t defence = 0;
    int32_t initiative = 0;
    int32_t actions = 0;

    // "Attack +3, Defence -2" in the current language; empty for zeros.
    std::string describe() const;
    bool operator==(const Buff&) const = default;
};

// The blessing and curse of a school (0 life, 1 elemental, any other death)
// with a power, without the living-target condition.
Buff bless_effect(const qm::data::GlobalOptions& o, uint8_t school, int32_t power);
Buff curse_effect(const qm::data::GlobalOptions& o, uint8_t school, int32_t power);

// The number of extra actions a power gives.
inline int32_t action_step(int32_t p, bool hearthmend) {
    if (hearthmend) {
        if (p >= 20 && p <= 44) return 1;
        if (p >= 45 && p <= 99) return 2;
        if (p >= 100 && p <= 255) return 3;
        return 0;
    }
    if (p < 20) return 0;
    if (p <= 44) return 1;
    if (p <= 99) return 2;
    return 3;
}

}  // namespace rules::battle
