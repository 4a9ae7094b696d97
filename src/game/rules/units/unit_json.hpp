// The JSON form of a squad unit, shared by saves, the campaign carry-over,
// the world's stationed units and the recorder: an object of 21 keys in
// declaration order, or the array of the values.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/formation/formation_json.hpp"
#include "game/rules/items/cells_json.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::units {

// "sign_off" as a boolean, or an older level number (true unless 0).
struct SignOffCodec {
    static void write(record::Writer& w, bool v) { w.boolean(v); }
    static bool read(record::Reader& r, bool& out);
};
bool sign_off_from_save(record::Reader& r, bool& out);

template <class = void>
const auto& describe(record::Of<SpellSlot>) {
    using record::field;
    static const auto d =
        record::fields<SpellSlot>("SpellSlot", field("spell", &SpellSlot::spell), field("until", &SpellSlot::until));
    return d;
}

template <class = void>
const auto& describe(record::Of<Unit>) {
    using record::field;
    static const auto d = record::fields<Unit>(
        "Unit", field("battle_disabled", &Unit::battle_disabled).or_default(),
        field("potions_drunk", &Unit::potions_drunk).or_default(), field("def", &Unit::def),
        field("level", &Unit::level), field("xp", &Unit::xp), field("hp", &Unit::hp), field("slot", &Unit::slot),
        field("unpaid", &Unit::unpaid), field("last_paid", &Unit::last_paid).or_default(),
        field("wage_kind", &Unit::wage_kind), field("died_at", &Unit::died_at),
        field("items", &Unit::items).template as<items::CellsCodec>(), field("potions", &Unit::potions),
        field("named", &Unit::named), field("from_event", &Unit::from_event),
        field("personal", &Unit::personal).or_default(), field("seen", &Unit::seen).or_default(),
        field("spells", &Unit::spells).or_default(), field("drain", &Unit::drain).or_default(),
        field("carry", &Unit::carry).or_default(),
        field("sign_off", &Unit::sign_off).legacy_name("sign_off_level").or_default().template as<SignOffCodec>());
    return d;
}

}  // namespace rules::units

MORVEK_RECORD_FAMILY(rules::units::Unit)
