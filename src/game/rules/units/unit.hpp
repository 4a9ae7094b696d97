// One member of the hero's squad (the hero at index 0): only what changes
// in play. Everything fixed comes from its unit type in the content, which
// every operation takes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/content/kinds.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/units/stats.hpp"

namespace rules::units {

struct SpellSlot {
    uint32_t spell = 0;
    uint64_t until = 0;
    bool operator==(const SpellSlot&) const = default;
};

using Cells = std::array<std::optional<uint32_t>, 6>;
using SpellSlots = std::array<std::optional<SpellSlot>, 4>;

struct UpgradeOption {
    uint32_t target = 0;
    int32_t level = 1;
    bool ready = false;
    bool operator==(const UpgradeOption&) const = default;
};

struct Unit {
    bool battle_disabled = false;
    uint8_t potions_drunk = 0;
    uint32_t def = 0;
    int32_t level = 1;
    int32_t xp = 0;
    int32_t hp = 0;
    formation::Slot slot;
    bool unpaid = false;
    uint64_t last_paid = 0;
    content::WageKind wage_kind = content::WageKind::Recruit;
    std::optional<uint64_t> died_at;
    Cells items{};
    std::vector<uint32_t> potions;
    uint8_t named = 0;
    bool from_event = false;
    uint8_t personal = 0;
    uint64_t seen = 0;
    SpellSlots spells{};
    int32_t drain = 0;
    float carry = 0.0f;
    bool sign_off = false;

    // A new recruit of the type at level 1 with its base hit points (at least 1).
    static Unit create(const content::Content& c, uint32_t def, formation::Slot slot);

    std::string name(const content::Content& c) const;
    Stats stats(const content::Content& c) const;
    int32_t max_hp(const content::Content& c) const;
    void heal_full(const content::Content& c);
    int32_t xp_to_next(const content::Content& c) const;
    // Levels gained; amounts of 0 or less change nothing.
    int32_t gain_xp(const content::Content& c, int32_t amount);
    // Keeps hit points in proportion after the maximum changed from old_max.
    void follow_max(const content::Content& c, int32_t old_max);
    std::vector<UpgradeOption> upgrade_tree(const content::Content& c, bool is_hero) const;
    bool promotion_ready(const content::Content& c, bool is_hero) const;
    bool promotion_sign(const content::Content& c, bool is_hero) const;
    // True when refused (the target is no ready option); the unit is then unchanged.
    bool promote(const content::Content& c, uint32_t target, bool keep_xp, bool is_hero);
    uint32_t tactical(const content::Content& c, int32_t defence_bonus) const;

    // The world-map AI's item offers (see game/rules/ai/wearer.hpp).
    std::optional<int32_t> gain_of(const content::Content& c, uint32_t item, int32_t defence_bonus) const;
    void wear_item(const content::Content& c, uint32_t item);

    // Out of line, in unit.cpp, whose compares the fuzz build does not
    // trace: a full squad's kept member values compare whole units for each
    // unit an event adds.
    bool operator==(const Unit&) const;
};

}  // namespace rules::units
