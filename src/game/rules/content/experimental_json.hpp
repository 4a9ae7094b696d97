// The file form of the rule switches, read from every record that has ever
// stored them (older keys included) and written in one fixed order; and the
// JSON forms of WageKind and HeroClass.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/record/record.hpp"
#include "game/rules/content/experimental.hpp"
#include "game/rules/content/kinds.hpp"

namespace rules::content {

// A switch's member in the file form.
template <WireForm F>
using WireType = std::conditional_t<F == WireForm::Plain || F == WireForm::WhenOn, bool, std::optional<bool>>;

struct RulesWire {
#define MORVEK_RULE_WIRE(name, title, group, place, form, bit) WireType<WireForm::form> name{};
    MORVEK_RULE_SWITCHES(MORVEK_RULE_WIRE)
#undef MORVEK_RULE_WIRE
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

// A switch's field: absent reads as its default; the WhenOn forms are
// written only when on.
template <WireForm F, class Field>
auto wire_field(Field f) {
    if constexpr (F == WireForm::WhenOn) return f.or_default().skip_if(record::when_false);
    else if constexpr (F == WireForm::OptionalWhenOn) return f.or_default().skip_if(record::when_none);
    else return f.or_default();
}

template <class = void>
const auto& describe(record::Of<RulesWire>) {
    using record::field;
    using W = RulesWire;
#define MORVEK_RULE_DESCRIBE(name, title, group, place, form, bit) wire_field<WireForm::form>(field(#name, &W::name)),
    static const auto d = record::fields<W>("RulesWire",
                                            MORVEK_RULE_SWITCHES(MORVEK_RULE_DESCRIBE) field("inherited", &W::inherited)
                                                .or_default()
                                                .skip_if(record::when_empty),
                                            field("multiple_rings", &W::multiple_rings).read_only(),
                                            field("multiple_amulets", &W::multiple_amulets).read_only(),
                                            field("multiple_weapons", &W::multiple_weapons).read_only(),
                                            field("allow_duplicate_items", &W::allow_duplicate_items).read_only(),
                                            field("no_duplicate_items", &W::no_duplicate_items).read_only());
#undef MORVEK_RULE_DESCRIBE
    return d;
}

template <class = void>
const auto& describe(record::Of<WageKind>) {
    static const auto d = record::enum_names<WageKind>("WageKind", {"Leader", "Recruit", "Mercenary", "Event"});
    return d;
}

template <class = void>
const auto& describe(record::Of<HeroClass>) {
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
