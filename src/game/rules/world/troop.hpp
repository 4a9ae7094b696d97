// A compact squad unit: a member of a roaming army, of a location's
// garrison or of the bandit-gang template.
#pragma once

#include <cstdint>
#include <optional>

#include "game/rules/content/kinds.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::content {
class Content;
}

namespace rules::world {

struct Troop {
    uint32_t unit = 0;
    int32_t level = 0;
    formation::Slot slot{};
    int32_t hurt = 0;  // maximum minus current hit points
    int32_t xp = 0;
    units::Cells worn{};
    std::optional<uint64_t> died_at{};
    std::optional<uint64_t> kept_death{};
    bool unpaid = false;
    uint64_t last_paid = 0;
    content::WageKind kind = content::WageKind::Recruit;
    units::SpellSlots spells{};
    int32_t drain = 0;
    float carry = 0.0f;
    uint8_t named = 0;
    uint8_t personal = 0;

    // The AI's item offers: the gain of wearing an item (none when it
    // cannot be worn; the troop is unchanged), and wearing it.
    std::optional<int32_t> gain_of(const content::Content& c, uint32_t item, int32_t mode) const;
    std::optional<uint8_t> wear_item(const content::Content& c, uint32_t item);

    bool operator==(const Troop&) const = default;
};

}  // namespace rules::world
