// Records shaped like the package's own (names, key counts, presence rules
// and the positions an array must hold), for the reading layer's tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packages/pack/read/read.hpp"

namespace shapes {

using pack::read::defaulted;
using pack::read::FreeTable;
using pack::read::optional;
using pack::read::required;
using pack::read::Spanned;

struct TroopSpec {
    std::string unit;
    std::uint8_t level = 1;
    std::uint16_t count = 0;
    bool operator==(const TroopSpec&) const = default;
};
inline const auto& keys(pack::read::Of<TroopSpec>) {
    static const auto k = pack::read::record<TroopSpec>("TroopSpec", required("unit", &TroopSpec::unit),
                                                        defaulted("level", &TroopSpec::level),
                                                        required("count", &TroopSpec::count));
    return k;
}

struct LeaderSpec {
    std::string unit;
    std::uint8_t level = 1;
    std::string name;
};
inline const auto& keys(pack::read::Of<LeaderSpec>) {
    static const auto k = pack::read::record<LeaderSpec>("LeaderSpec", required("unit", &LeaderSpec::unit),
                                                         defaulted("level", &LeaderSpec::level),
                                                         required("name", &LeaderSpec::name));
    return k;
}

struct ArmySpec {
    std::string id, name;
    std::array<std::int32_t, 2> cell{};
    std::string faction, model;
    std::optional<std::string> ship;
    std::uint32_t gold = 0;
    std::vector<TroopSpec> troops;
    std::optional<LeaderSpec> leader;
    std::optional<std::string> battle;
    std::optional<FreeTable> ext;
};
inline const auto& keys(pack::read::Of<ArmySpec>) {
    static const auto k = pack::read::record<ArmySpec>(
        "ArmySpec", required("id", &ArmySpec::id), required("name", &ArmySpec::name), required("cell", &ArmySpec::cell),
        required("faction", &ArmySpec::faction), required("model", &ArmySpec::model),
        defaulted("ship", &ArmySpec::ship), defaulted("gold", &ArmySpec::gold), defaulted("troops", &ArmySpec::troops),
        defaulted("leader", &ArmySpec::leader), defaulted("battle", &ArmySpec::battle),
        defaulted("ext", &ArmySpec::ext));
    return k;
}

struct HeroSpec {
    std::array<std::int32_t, 2> cell{};
    std::vector<std::string> classes;
    std::uint32_t gold = 0;
    std::uint32_t mana = 0;
    std::vector<TroopSpec> troops;
    std::optional<FreeTable> ext;
    bool operator==(const HeroSpec&) const = default;
};
inline const auto& keys(pack::read::Of<HeroSpec>) {
    static const auto k = pack::read::record<HeroSpec>(
        "HeroSpec", required("cell", &HeroSpec::cell), required("classes", &HeroSpec::classes),
        required("gold", &HeroSpec::gold), defaulted("mana", &HeroSpec::mana), defaulted("troops", &HeroSpec::troops),
        defaulted("ext", &HeroSpec::ext));
    return k;
}

struct VictoryRepr {
    std::string kind;
    std::optional<std::string> army, building;
    std::optional<std::array<std::int32_t, 2>> cell;
    std::optional<std::string> message;
};
inline const auto& keys(pack::read::Of<VictoryRepr>) {
    static const auto k = pack::read::record<VictoryRepr>(
        "VictoryRepr", required("kind", &VictoryRepr::kind), optional("army", &VictoryRepr::army),
        optional("building", &VictoryRepr::building), optional("cell", &VictoryRepr::cell),
        optional("message", &VictoryRepr::message));
    return k;
}

struct ObjectSpec {
    std::optional<std::string> kind;
    std::array<std::int32_t, 2> cell{};
    std::optional<std::uint16_t> sprite;
    std::optional<FreeTable> ext;
};
inline const auto& keys(pack::read::Of<ObjectSpec>) {
    static const auto k = pack::read::record<ObjectSpec>(
        "ObjectSpec", defaulted("kind", &ObjectSpec::kind), required("cell", &ObjectSpec::cell),
        defaulted("sprite", &ObjectSpec::sprite), defaulted("ext", &ObjectSpec::ext));
    return k;
}

struct MapFile {
    std::string title;
    std::optional<std::string> description;
    std::string start_date;
    std::array<std::array<std::int8_t, 4>, 4> relations{};
    FreeTable terrain_palette;
    HeroSpec hero;
    std::vector<Spanned<ObjectSpec>> object;
    std::vector<Spanned<FreeTable>> building;
    std::vector<Spanned<ArmySpec>> army;
    std::vector<Spanned<FreeTable>> point;
    Spanned<VictoryRepr> victory;
    std::optional<FreeTable> ext;
};
inline const auto& keys(pack::read::Of<MapFile>) {
    static const auto k = pack::read::record<MapFile>(
        "MapFile", required("title", &MapFile::title), defaulted("description", &MapFile::description),
        required("start_date", &MapFile::start_date), required("relations", &MapFile::relations),
        defaulted("terrain_palette", &MapFile::terrain_palette), required("hero", &MapFile::hero),
        defaulted("object", &MapFile::object), defaulted("building", &MapFile::building),
        defaulted("army", &MapFile::army), defaulted("point", &MapFile::point), required("victory", &MapFile::victory),
        defaulted("ext", &MapFile::ext));
    return k;
}

struct FlagsSpec {
    std::uint32_t raw = 0;
    bool operator==(const FlagsSpec&) const = default;
};
inline const auto& keys(pack::read::Of<FlagsSpec>) {
    static const auto k = pack::read::record<FlagsSpec>("FlagsSpec", defaulted("raw", &FlagsSpec::raw, 7u));
    return k;
}

struct EventSpec {
    std::uint8_t group_colour = 0, kind = 0;
    std::uint32_t start_time = 0, repeat = 0, duration = 0;
    std::uint16_t archetype = 0;
    FreeTable conditions, results;
    std::uint16_t subordinate = 0;
    bool once = false;
    std::uint8_t unknown_23 = 0, unknown_27 = 0, unknown_87 = 0, unknown_91 = 0;
    bool generate_battle_army = false;
    std::uint8_t unknown_151 = 0;
    std::vector<std::uint8_t> unknown_165;
    FlagsSpec flags;
    bool operator==(const EventSpec&) const = default;
};
inline const auto& keys(pack::read::Of<EventSpec>) {
    static const auto k = pack::read::record<EventSpec>(
        "EventSpec", defaulted("group_colour", &EventSpec::group_colour), defaulted("kind", &EventSpec::kind),
        defaulted("start_time", &EventSpec::start_time), defaulted("repeat", &EventSpec::repeat),
        defaulted("duration", &EventSpec::duration), defaulted("archetype", &EventSpec::archetype),
        defaulted("conditions", &EventSpec::conditions), defaulted("results", &EventSpec::results),
        defaulted("subordinate", &EventSpec::subordinate), defaulted("once", &EventSpec::once),
        defaulted("unknown_23", &EventSpec::unknown_23), defaulted("unknown_27", &EventSpec::unknown_27),
        defaulted("unknown_87", &EventSpec::unknown_87), defaulted("unknown_91", &EventSpec::unknown_91),
        defaulted("generate_battle_army", &EventSpec::generate_battle_army),
        defaulted("unknown_151", &EventSpec::unknown_151), defaulted("unknown_165", &EventSpec::unknown_165),
        defaulted("flags", &EventSpec::flags));
    return k;
}

struct EventFile {
    std::vector<EventSpec> event;
};
inline const auto& keys(pack::read::Of<EventFile>) {
    static const auto k = pack::read::record<EventFile>("EventFile", defaulted("event", &EventFile::event));
    return k;
}

struct RawTrigger {
    std::string id;
    FreeTable when;
};
inline const auto& keys(pack::read::Of<RawTrigger>) {
    static const auto k = pack::read::record<RawTrigger>("RawTrigger", required("id", &RawTrigger::id),
                                                         required("when", &RawTrigger::when));
    return k;
}

struct TriggerFile {
    FreeTable vars;
    std::vector<Spanned<RawTrigger>> trigger;
};
inline const auto& keys(pack::read::Of<TriggerFile>) {
    static const auto k = pack::read::record<TriggerFile>("TriggerFile", defaulted("vars", &TriggerFile::vars),
                                                          defaulted("trigger", &TriggerFile::trigger));
    return k;
}

// One key of each whole-number width the tables use, and a record-typed key.
struct Widths {
    std::uint8_t small = 0;
    std::uint32_t count = 0;
    std::int64_t wide = 0;
    std::optional<HeroSpec> hero;
};
inline const auto& keys(pack::read::Of<Widths>) {
    static const auto k =
        pack::read::record<Widths>("Widths", defaulted("small", &Widths::small), defaulted("count", &Widths::count),
                                   defaulted("wide", &Widths::wide), defaulted("hero", &Widths::hero));
    return k;
}

}  // namespace shapes
