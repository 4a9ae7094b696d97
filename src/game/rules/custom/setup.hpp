// The set-up of a custom battle: two armies picked freely from the
// content's unit types and items, fought outside any play-through.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/formation/formation.hpp"
#include "game/rules/items/equip.hpp"

namespace rules::content {
class Content;
}
namespace rules::battle {
struct Battle;
enum class Team : uint8_t;
}  // namespace rules::battle
namespace rules::units {
struct Unit;
}

namespace rules::custom {

struct Pick {
    std::vector<uint32_t> items;  // in the order they were given
    uint32_t unit = 0;
    int32_t level = 1;  // 1 to 30 wherever an operation sets it
    bool operator==(const Pick&) const = default;
};

inline constexpr int32_t MIN_LEVEL = 1;
inline constexpr int32_t MAX_LEVEL = 30;
inline constexpr uint32_t CAPACITY = 12;

inline int32_t clamp_level(int64_t level) {
    return static_cast<int32_t>(std::clamp<int64_t>(level, MIN_LEVEL, MAX_LEVEL));
}

struct Setup {
    std::array<std::vector<Pick>, 2> sides;  // by battle::Team: Player below, Enemy above
    std::array<bool, 2> ai_played{false, true};
    bool wide = false;  // six columns instead of four

    // Three offered unit types a side at level 1; the wide formation when
    // the content's is six columns with a reserve row.
    static Setup create(const content::Content& c);

    // False, changing nothing, on a side of 12 or more.
    bool add(battle::Team side, uint32_t unit);
    void remove(battle::Team side, size_t index);
    std::optional<items::EquipError> wear(const content::Content& c, battle::Team side, size_t index, uint32_t item);
    void take_off(battle::Team side, size_t index, size_t item_index);
    void set_level(battle::Team side, size_t index, int32_t level);
    // Drops what the content lacks, clamps levels, keeps 12 picks a side.
    void fit(const content::Content& c);
    static constexpr uint32_t capacity() { return CAPACITY; }
    bool ready() const { return !sides[0].empty() && !sides[1].empty(); }
    const std::vector<Pick>& army(battle::Team side) const;
    // None while a side is empty; the battle is arranged but not begun.
    std::optional<battle::Battle> battle(const content::Content& c, bool expert) const;

    bool operator==(const Setup&) const = default;
};

// The squad member standing for a pick; the pick's unit type must exist.
units::Unit unit(const content::Content& c, const Pick& pick, std::optional<formation::Slot> slot);

// The set-up reproducing the living fighters of a battle.
Setup from_battle(const battle::Battle& b);

}  // namespace rules::custom
