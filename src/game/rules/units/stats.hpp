// The computed statistics of a unit: a unit type's values at a level
// (of_level), or a squad member's with its items, potions and spells
// applied (rules::items::rebuild_stats).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/data/bonus.hpp"
#include "formats/qm/data/vocab.hpp"

namespace rules::content {
class Content;
}

namespace rules::units {

// Magic school codes: 0 life, 1 elemental, 2 death, 3 none.
inline constexpr uint8_t SCHOOL_NONE = 3;
// Magic direction codes: 0 ToAll, 1 ToEnemy, 2 ToAlly, 3 none.
inline constexpr uint8_t DIRECTION_NONE = 3;

struct Stats {
    std::vector<qm::data::Bonus> abilities;
    std::optional<int32_t> min_magic_power;
    std::optional<int32_t> mana_drain;
    std::array<int32_t, qm::data::Stat::COUNT> values{};
    int32_t evasion = 0;
    uint8_t school = SCHOOL_NONE;
    uint8_t direction = DIRECTION_NONE;
    qm::data::Nature nature = qm::data::Nature::Normal;

    int32_t& operator[](qm::data::Stat s) { return values[s]; }
    int32_t operator[](qm::data::Stat s) const { return values[s]; }

    static Stats of_level(const content::Content& c, uint32_t unit, int32_t level);
    // of_level(c, unit, level).max_hp(), without the rest.
    static int32_t hits_of_level(const content::Content& c, uint32_t unit, int32_t level);

    int32_t max_hp() const { return values[qm::data::Stat::Hits]; }
    bool is_warrior() const { return values[qm::data::Stat::AttackBlow] > 0; }
    bool is_shooter() const { return values[qm::data::Stat::AttackShot] > 0; }
    bool is_mage() const { return values[qm::data::Stat::MagicPower] > 0 && school != SCHOOL_NONE; }
    bool has(const qm::data::Bonus& b) const;
    // "warrior", "shooter", "mage" joined by ", ", or "civilian", in the
    // language in force.
    std::string role() const;

    bool operator==(const Stats&) const = default;
};

}  // namespace rules::units
