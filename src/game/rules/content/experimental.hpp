// The optional rule switches of a play-through: fixes of the source game's
// behaviour and cheats, the table screens list them from, and the two
// presets. Their file form is RulesWire (experimental_json.hpp).
#pragma once

#include <array>
#include <cstddef>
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

// How a switch is kept in the file form: a plain flag; a flag written only
// when on; one of the six fixes that may be inherited (absent reads as on
// and inherited); an optional flag that older keys may stand in for; an
// optional flag written only when on.
enum class WireForm : uint8_t { Plain, WhenOn, Inherited, Optional, OptionalWhenOn };

// Every rule switch, in the order of the record and its file form: the
// field and key, the screens' title, its group, its place in the screens'
// list (SWITCHES), its file form and, for an inheritable fix, its flag.
// A new switch is one row here (an inheritable fix also takes a flag above).
#define MORVEK_RULE_SWITCHES(X) \
    X(simultaneous_bonuses, "All special bonuses simultaneously", Cheat, 12, Plain, 0) \
    X(two_potions, "At most two potions per character", Cheat, 14, Plain, 0) \
    X(six_cells, "Six equipment cells", Cheat, 15, Optional, 0) \
    X(unlimited_items, "No item limits", Cheat, 13, Plain, 0) \
    X(free_units, "Free units", Cheat, 16, Plain, 0) \
    X(auto_promotion, "Automatic promotion", Cheat, 17, Plain, 0) \
    X(undying_units, "Units don't die", Cheat, 18, Plain, 0) \
    X(fast_ai, "Faster AI", Fix, 0, Plain, 0) \
    X(bless_once, "Bless once a turn", Fix, 1, Inherited, INHERIT_BLESS_ONCE) \
    X(undead_poison_immune, "Poison spares the Undead", Fix, 2, Inherited, INHERIT_UNDEAD_POISON_IMMUNE) \
    X(unlimited_spells, "No spell book limit", Fix, 3, Inherited, INHERIT_UNLIMITED_SPELLS) \
    X(merchant_item, "Merchant discount from an item", Fix, 4, Inherited, INHERIT_MERCHANT_ITEM) \
    X(rear_service_flat, "Rear Service always \u221230%", Fix, 5, Inherited, INHERIT_REAR_SERVICE_FLAT) \
    X(building_store, "Store in your own buildings", Fix, 6, Inherited, INHERIT_BUILDING_STORE) \
    X(death_curse_counter, "Death curse on counter blows", Fix, 7, Plain, 0) \
    X(no_corpse_garrison, "No corpses in garrisons", Fix, 8, WhenOn, 0) \
    X(strict_initiative, "Strict initiative order", Fix, 9, WhenOn, 0) \
    X(arrange_new_units, "Arrange new units", Fix, 10, WhenOn, 0) \
    X(keep_xp, "Experience kept on promotion", Fix, 11, OptionalWhenOn, 0)

#define MORVEK_RULE_COUNT(name, title, group, place, form, bit) +1
inline constexpr size_t SWITCH_COUNT = 0 MORVEK_RULE_SWITCHES(MORVEK_RULE_COUNT);
#undef MORVEK_RULE_COUNT

struct ExperimentalRules {
    uint32_t inherited = 0;
#define MORVEK_RULE_FIELD(name, title, group, place, form, bit) bool name = false;
    MORVEK_RULE_SWITCHES(MORVEK_RULE_FIELD)
#undef MORVEK_RULE_FIELD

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

// In the order the screens list them: the fixes, then the cheats.
extern const std::array<Switch, SWITCH_COUNT> SWITCHES;

}  // namespace rules::content
