// Small sample records for the record layer's tests, fuzz target and
// benchmark: a unit with nested records, enums and an array form, a rules
// record of optional flags with legacy keys, events as a variant, and a
// settings file that keeps foreign members.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/record/record.hpp"

namespace sample {

enum class Row { Front, Back, Reserve };
inline const auto& describe(record::Of<Row>) {
    static const auto d = record::enum_names<Row>("Row", {"Front", "Back", "Reserve"});
    return d;
}

enum class WageKind { Leader, Recruit, Mercenary, Event };
inline const auto& describe(record::Of<WageKind>) {
    static const auto d = record::enum_names<WageKind>("WageKind", {"Leader", "Recruit", "Mercenary", "Event"});
    return d;
}

struct Slot {
    Row row = Row::Front;
    std::uint8_t col = 0;
    bool operator==(const Slot&) const = default;
};
inline const auto& describe(record::Of<Slot>) {
    using record::field;
    static const auto d = record::fields<Slot>("Slot", field("row", &Slot::row), field("col", &Slot::col));
    return d;
}

struct SpellSlot {
    std::uint32_t spell = 0;
    std::uint64_t until = 0;
    bool operator==(const SpellSlot&) const = default;
};
inline const auto& describe(record::Of<SpellSlot>) {
    using record::field;
    static const auto d =
        record::fields<SpellSlot>("SpellSlot", field("spell", &SpellSlot::spell), field("until", &SpellSlot::until));
    return d;
}

// A field codec of its own: a boolean, or an integer read as "not 0".
struct SignOff {
    static void write(record::Writer& w, bool v) { w.boolean(v); }
    static bool read(record::Reader& r, bool& out) {
        const record::Token& t = r.take();
        switch (t.kind) {
            case record::Kind::Bool: out = t.b; return true;
            case record::Kind::Int: out = true; return true;
            case record::Kind::Uint:
                if (t.u <= 9223372036854775807ull) {
                    out = t.u != 0;
                    return true;
                }
                break;
            default: break;
        }
        return r.fail(record::ErrorKind::Custom, "data did not match any variant of untagged enum Saved", t);
    }
};

struct Unit {
    bool battle_disabled = false;
    std::uint8_t potions_drunk = 0;
    std::uint32_t def = 0;
    std::int32_t level = 0;
    Slot slot;
    WageKind wage_kind = WageKind::Recruit;
    std::optional<std::uint64_t> died_at;
    std::vector<std::uint32_t> potions;
    std::int64_t xp = 0;
    std::array<std::optional<SpellSlot>, 4> spells{};
    float carry = 0;
    bool sign_off = false;
    bool operator==(const Unit&) const = default;
};
inline const auto& describe(record::Of<Unit>) {
    using record::field;
    static const auto d = record::fields<Unit>(
        "Unit", field("battle_disabled", &Unit::battle_disabled).or_default(),
        field("potions_drunk", &Unit::potions_drunk).or_default(), field("def", &Unit::def),
        field("level", &Unit::level), field("slot", &Unit::slot), field("wage_kind", &Unit::wage_kind),
        field("died_at", &Unit::died_at), field("potions", &Unit::potions), field("xp", &Unit::xp),
        field("spells", &Unit::spells).or_default(), field("carry", &Unit::carry).or_default(),
        field("sign_off", &Unit::sign_off).legacy_name("sign_off_level").or_default().as<SignOff>());
    return d;
}

// Every key optional; booleans that may be null; older keys read only.
struct Rules {
    bool two_potions = false;
    std::optional<bool> six_cells;
    std::optional<bool> keep_xp;
    std::vector<std::string> inherited;
    bool multiple_rings = false;
    bool operator==(const Rules&) const = default;
};
inline const auto& describe(record::Of<Rules>) {
    using record::field;
    static const auto d = record::fields<Rules>(
        "Rules", field("two_potions", &Rules::two_potions).or_default(),
        field("six_cells", &Rules::six_cells).or_default(),
        field("keep_xp", &Rules::keep_xp).or_default().skip_if([](const std::optional<bool>& v) { return v != true; }),
        field("inherited", &Rules::inherited).or_default().skip_if(record::when_empty),
        field("multiple_rings", &Rules::multiple_rings).read_only());
    return d;
}

struct Arrived {
    std::uint64_t at = 0;
    bool operator==(const Arrived&) const = default;
};
inline const auto& describe(record::Of<Arrived>) {
    static const auto d = record::fields<Arrived>("Arrived", record::field("at", &Arrived::at)).transparent();
    return d;
}

struct LevelUp {
    std::uint64_t index = 0;
    std::int32_t level = 0;
    bool operator==(const LevelUp&) const = default;
};
inline const auto& describe(record::Of<LevelUp>) {
    using record::field;
    static const auto d =
        record::fields<LevelUp>("LevelUp", field("index", &LevelUp::index), field("level", &LevelUp::level)).tuple();
    return d;
}

struct Tribute {
    std::uint64_t at = 0;
    std::int32_t mana = 0;
    bool operator==(const Tribute&) const = default;
};
inline const auto& describe(record::Of<Tribute>) {
    using record::field;
    static const auto d = record::fields<Tribute>("Tribute", field("at", &Tribute::at), field("mana", &Tribute::mana));
    return d;
}

struct LoopGuard {
    bool operator==(const LoopGuard&) const = default;
};
inline const auto& describe(record::Of<LoopGuard>) {
    static const auto d = record::fields<LoopGuard>("LoopGuard");
    return d;
}

using Event = std::variant<Arrived, LevelUp, Tribute, LoopGuard>;
}  // namespace sample

// The variant's declaration sits in the namespace of its alternatives.
namespace sample {
inline const auto& describe(record::Of<Event>) {
    static const auto d = record::variant_names<Event>("Event", {"Arrived", "LevelUp", "Tribute", "LoopGuard"});
    return d;
}

// A save-body-like record: floats, sets, variants, maps keyed by numbers.
struct Body {
    std::array<float, 2> pos{};
    double minutes = 0;
    std::optional<std::array<std::int32_t, 2>> back_to;
    std::set<std::uint8_t> met_armies;
    bool wide_row = true;
    std::vector<Event> pending;
    std::map<std::uint32_t, std::string> names;
    std::vector<Unit> squad;
    record::Value opaque;
    bool operator==(const Body&) const = default;
};
inline const auto& describe(record::Of<Body>) {
    using record::field;
    static const auto d = record::fields<Body>(
        "Body", field("pos", &Body::pos), field("minutes", &Body::minutes).or_default().null_as(-1.0),
        field("back_to", &Body::back_to).skip_if(record::when_none), field("met_armies", &Body::met_armies),
        field("wide_row", &Body::wide_row).or_default(), field("pending", &Body::pending).or_default(),
        field("names", &Body::names).or_default(), field("squad", &Body::squad).or_default(),
        field("opaque", &Body::opaque).or_default());
    return d;
}

// A settings file: an object only, foreign members kept.
struct Settings {
    std::string language;
    bool tutorial_completed = false;
    std::map<std::string, std::vector<std::string>> completed_by_mod;
    std::optional<std::int64_t> scenario_lang;
    record::Members extra;
    bool operator==(const Settings&) const = default;
};
inline const auto& describe(record::Of<Settings>) {
    using record::field;
    static const auto d =
        record::fields<Settings>("Settings", field("language", &Settings::language).or_default(),
                                 field("tutorial_completed", &Settings::tutorial_completed).or_default(),
                                 field("completed_by_mod", &Settings::completed_by_mod).or_default(),
                                 field("scenario_lang", &Settings::scenario_lang))
            .object_only()
            .extra(&Settings::extra);
    return d;
}

}  // namespace sample
