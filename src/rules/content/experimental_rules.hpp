// Stand-in for the experimental rule switches until the content tables are
// built: the record, its JSON form (RulesWire) and the conversions between
// them, as far as the settings file needs them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record/record.hpp"

namespace rules::content {

// The switches that are plain booleans in the JSON form, and those that may
// be absent or null there.
#define MORVEK_PLAIN_RULES(X)                                                                               \
    X(simultaneous_bonuses) X(two_potions) X(unlimited_items) X(free_units) X(auto_promotion) X(undying_units) \
    X(fast_ai) X(death_curse_counter) X(no_corpse_garrison) X(strict_initiative) X(arrange_new_units)          \
    X(multiple_rings) X(multiple_amulets) X(multiple_weapons)
// The six that an absent or null value switches on (older play-throughs
// played with them).
#define MORVEK_INHERITED_RULES(X) \
    X(bless_once) X(undead_poison_immune) X(unlimited_spells) X(merchant_item) X(rear_service_flat) X(building_store)
#define MORVEK_OPTIONAL_RULES(X) \
    X(six_cells) MORVEK_INHERITED_RULES(X) X(keep_xp) X(allow_duplicate_items) X(no_duplicate_items)

struct RulesWire {
#define X(n) bool n = false;
    MORVEK_PLAIN_RULES(X)
#undef X
#define X(n) std::optional<bool> n;
    MORVEK_OPTIONAL_RULES(X)
#undef X
    std::vector<std::string> inherited;
    bool operator==(const RulesWire&) const = default;
};

inline const auto& describe(record::Of<RulesWire>) {
    using record::field;
    static const auto d = record::fields<RulesWire>("RulesWire",
#define X(n) field(#n, &RulesWire::n).or_default(),
                                                    MORVEK_PLAIN_RULES(X) MORVEK_OPTIONAL_RULES(X)
#undef X
                                                        field("inherited", &RulesWire::inherited)
                                                            .or_default());
    return d;
}

struct ExperimentalRules {
#define X(n) bool n = false;
    MORVEK_PLAIN_RULES(X) MORVEK_OPTIONAL_RULES(X)
#undef X
    // The switches taken from an older play-through's defaults.
    std::vector<std::string> inherited;

    static ExperimentalRules from_wire(const RulesWire& w);
    RulesWire to_wire() const;
    // The JSON form, as the rules' own writer gives it.
    record::Value to_json() const { return record::to_value(to_wire()); }
    bool operator==(const ExperimentalRules&) const = default;
};

}  // namespace rules::content
