// The file form of the rule switches, read from every record that has ever
// stored them (older keys included) and written in one fixed order; and the
// JSON forms of WageKind and HeroClass.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record/record.hpp"
#include "rules/content/experimental.hpp"
#include "rules/content/kinds.hpp"

namespace rules::content {

struct RulesWire {
    bool simultaneous_bonuses = false;
    bool two_potions = false;
    std::optional<bool> six_cells;
    bool unlimited_items = false;
    bool free_units = false;
    bool auto_promotion = false;
    bool undying_units = false;
    bool fast_ai = false;
    std::optional<bool> bless_once;
    std::optional<bool> undead_poison_immune;
    std::optional<bool> unlimited_spells;
    std::optional<bool> merchant_item;
    std::optional<bool> rear_service_flat;
    std::optional<bool> building_store;
    bool death_curse_counter = false;
    bool no_corpse_garrison = false;
    bool strict_initiative = false;
    bool arrange_new_units = false;
    std::optional<bool> keep_xp;
    std::vector<std::string> inherited;
    bool multiple_rings = false;
    bool multiple_amulets = false;
    bool multiple_weapons = false;
    std::optional<bool> allow_duplicate_items;
    std::optional<bool> no_duplicate_items;

    ExperimentalRules rules() const;
    static RulesWire of(const ExperimentalRules& r);

    bool operator==(const RulesWire&) const = default;
};

inline const auto& describe(record::Of<RulesWire>) {
    using record::field;
    using W = RulesWire;
    static const auto d = record::fields<W>("RulesWire",
        field("simultaneous_bonuses", &W::simultaneous_bonuses).or_default(),
        field("two_potions", &W::two_potions).or_default(),
        field("six_cells", &W::six_cells).or_default(),
        field("unlimited_items", &W::unlimited_items).or_default(),
        field("free_units", &W::free_units).or_default(),
        field("auto_promotion", &W::auto_promotion).or_default(),
        field("undying_units", &W::undying_units).or_default(),
        field("fast_ai", &W::fast_ai).or_default(),
        field("bless_once", &W::bless_once).or_default(),
        field("undead_poison_immune", &W::undead_poison_immune).or_default(),
        field("unlimited_spells", &W::unlimited_spells).or_default(),
        field("merchant_item", &W::merchant_item).or_default(),
        field("rear_service_flat", &W::rear_service_flat).or_default(),
        field("building_store", &W::building_store).or_default(),
        field("death_curse_counter", &W::death_curse_counter).or_default(),
        field("no_corpse_garrison", &W::no_corpse_garrison).or_default().skip_if(record::when_false),
        field("strict_initiative", &W::strict_initiative).or_default().skip_if(record::when_false),
        field("arrange_new_units", &W::arrange_new_units).or_default().skip_if(record::when_false),
        field("keep_xp", &W::keep_xp).or_default().skip_if(record::when_none),
        field("inherited", &W::inherited).or_default().skip_if(record::when_empty),
        field("multiple_rings", &W::multiple_rings).read_only(),
        field("multiple_amulets", &W::multiple_amulets).read_only(),
        field("multiple_weapons", &W::multiple_weapons).read_only(),
        field("allow_duplicate_items", &W::allow_duplicate_items).read_only(),
        field("no_duplicate_items", &W::no_duplicate_items).read_only());
    return d;
}

inline const auto& describe(record::Of<WageKind>) {
    static const auto d = record::enum_names<WageKind>("WageKind", {"Leader", "Recruit", "Mercenary", "Event"});
    return d;
}

inline const auto& describe(record::Of<HeroClass>) {
    static const auto d = record::enum_names<HeroClass>("HeroClass", {"Knight", "Archmage", "Ranger"});
    return d;
}

}  // namespace rules::content

// The rules themselves travel as their wire form.
template <>
struct record::Codec<rules::content::ExperimentalRules> {
    static void write(Writer& w, const rules::content::ExperimentalRules& v) {
        Codec<rules::content::RulesWire>::write(w, rules::content::RulesWire::of(v));
    }
    static bool read(Reader& r, rules::content::ExperimentalRules& out) {
        rules::content::RulesWire wire;
        if (!Codec<rules::content::RulesWire>::read(r, wire)) return false;
        out = wire.rules();
        return true;
    }
};
