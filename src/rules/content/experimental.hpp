// The optional rule switches of a play-through: fixes of the source game's
// behaviour and cheats, the table screens list them from, and the two
// presets. Their file form is RulesWire (experimental_json.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rules::content {

// Flags of the six fixes that may be taken from their default.
enum InheritBit : uint32_t {
    INHERIT_BLESS_ONCE = 1,
    INHERIT_UNDEAD_POISON_IMMUNE = 2,
    INHERIT_UNLIMITED_SPELLS = 4,
    INHERIT_MERCHANT_ITEM = 8,
    INHERIT_REAR_SERVICE_FLAT = 16,
    INHERIT_BUILDING_STORE = 32,
};

enum class Preset : uint8_t { Source, Morvek, Custom };

struct ExperimentalRules {
    uint32_t inherited = 0;
    bool simultaneous_bonuses = false;
    bool two_potions = false;
    bool six_cells = false;
    bool unlimited_items = false;
    bool free_units = false;
    bool auto_promotion = false;
    bool undying_units = false;
    bool fast_ai = false;
    bool bless_once = false;
    bool undead_poison_immune = false;
    bool unlimited_spells = false;
    bool merchant_item = false;
    bool rear_service_flat = false;
    bool building_store = false;
    bool death_curse_counter = false;
    bool no_corpse_garrison = false;
    bool strict_initiative = false;
    bool arrange_new_units = false;
    bool keep_xp = false;

    // Every Fix switch on or off; cheats and inherited stay.
    void set_fixes(bool on);
    void set_morvek_preset(bool on) { set_fixes(on); }
    Preset preset() const;

    bool operator==(const ExperimentalRules&) const = default;
};

enum class Group : uint8_t { Fix, Cheat };

struct Switch {
    std::string_view key;
    std::string_view title;
    bool ExperimentalRules::*field;
    uint32_t inherit_bit;
    Group group;

    bool get(const ExperimentalRules& r) const { return r.*field; }
    void set(ExperimentalRules& r, bool on) const { r.*field = on; }
};

extern const std::array<Switch, 19> SWITCHES;

}  // namespace rules::content
