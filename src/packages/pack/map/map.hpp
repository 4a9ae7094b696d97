// One package map's `map.toml`: what stands where (hero, objects, buildings,
// armies, points), how the map is won, and raw data of an imported map.
// Reading judges form only; the map check and the compiler judge meaning.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/qmm_events/events.hpp"
#include "packages/pack/read/read.hpp"

namespace pack::map {

using read::FreeTable;
using read::Spanned;

// Column from the left, row from the top, both from 0.
struct Cell {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const Cell&) const = default;
};

struct TroopSpec {
    std::string unit;  // a unit reference, as written
    std::uint8_t level = 1;
    std::uint8_t count = 0;
    bool operator==(const TroopSpec&) const = default;
};

struct LeaderSpec {
    std::string unit;
    std::uint8_t level = 1;
    std::string name;
    bool operator==(const LeaderSpec&) const = default;
};

struct RecruitSpec {
    std::string unit;
    std::uint8_t start = 0;
    std::uint8_t max = 0;
    bool operator==(const RecruitSpec&) const = default;
};

struct HeroSpec {
    Cell cell;
    std::vector<std::string> classes;
    std::uint32_t gold = 0;
    std::uint32_t mana = 0;
    std::vector<TroopSpec> troops;
    std::optional<FreeTable> ext;
    bool operator==(const HeroSpec&) const = default;
};

struct ObjectSpec {
    std::optional<std::string> kind;  // none: a raw object, described by its ext
    Cell cell;
    std::optional<std::uint8_t> sprite;
    std::optional<FreeTable> ext;
    bool operator==(const ObjectSpec&) const = default;
};

struct BuildingSpec {
    std::string id;
    std::string type;
    std::string name;  // a text key
    std::optional<std::string> description;
    Cell cell;                                         // the bottom-right cell of the footprint
    std::optional<std::array<std::uint32_t, 2>> size;  // width, height; none: the type's footprint
    std::string faction;
    std::uint16_t income = 0;
    std::optional<std::uint16_t> gold_max;
    std::vector<TroopSpec> garrison;
    std::vector<RecruitSpec> recruit;
    std::optional<FreeTable> ext;
    bool operator==(const BuildingSpec&) const = default;
};

struct ArmySpec {
    std::string id;
    std::string name;  // a text key
    Cell cell;
    std::string faction;
    std::string model;
    std::optional<std::string> ship;
    std::uint32_t gold = 0;
    std::vector<TroopSpec> troops;
    std::optional<LeaderSpec> leader;
    std::optional<std::string> battle;  // "qm" or "lua:<script>", kept as text
    std::optional<FreeTable> ext;
    bool operator==(const ArmySpec&) const = default;
};

struct PointSpec {
    std::optional<std::string> id;
    Cell cell;
    std::uint8_t radius = 0;
    bool active = false;
    std::optional<FreeTable> ext;
    bool operator==(const PointSpec&) const = default;
};

// The [victory] table as written; Victory is made from it.
struct VictoryRepr {
    std::string kind;
    std::optional<std::string> army;
    std::optional<std::string> building;
    std::optional<Cell> cell;
    std::optional<std::string> message;
    bool operator==(const VictoryRepr&) const = default;
};

struct DefeatAll {
    std::optional<std::string> message;
    bool operator==(const DefeatAll&) const = default;
};
struct DefeatArmy {
    std::string army;
    std::optional<std::string> message;
    bool operator==(const DefeatArmy&) const = default;
};
struct Capture {
    std::string building;
    std::optional<std::string> message;
    bool operator==(const Capture&) const = default;
};
struct Reach {
    Cell cell;
    std::optional<std::string> message;
    bool operator==(const Reach&) const = default;
};
// Won as the map's events.qmm.toml decides.
struct Qmm {
    bool operator==(const Qmm&) const = default;
};
using Victory = std::variant<DefeatAll, DefeatArmy, Capture, Reach, Qmm>;

// The kind's refusals first, then what it needs.
base::Result<Victory, std::string> victory_of(const VictoryRepr& repr);

using Relations = std::array<std::array<std::int8_t, 4>, 4>;  // player, ally, neighbour, enemy

struct MapFile {
    std::string title;  // a text key
    std::optional<std::string> description;
    std::string start_date;  // as written; parse_date reads it
    Relations relations{};
    std::map<std::string, std::string> terrain_palette;  // kind name -> "#rrggbb"
    HeroSpec hero;
    std::vector<Spanned<ObjectSpec>> object;
    std::vector<Spanned<BuildingSpec>> building;
    std::vector<Spanned<ArmySpec>> army;
    std::vector<Spanned<PointSpec>> point;
    Spanned<Victory> victory;
    std::optional<FreeTable> ext;
    bool operator==(const MapFile&) const = default;
};

// One map folder as read.
struct MapEntry {
    std::string id;
    std::string file;  // maps/<id>/map.toml
    std::optional<MapFile> map;
    std::optional<qmm_events::EventFile> events;
    // The document map was read from, for the rules that walk map.toml as
    // plain TOML; it holds its own copy of the text.
    std::shared_ptr<const toml_doc::Document> doc;
    // The document is the text's, so it takes no part.
    bool operator==(const MapEntry& o) const {
        return id == o.id && file == o.file && map == o.map && events == o.events;
    }
};

struct Date {
    std::uint32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    bool operator==(const Date&) const = default;
};

// YYYY-MM-DD in the game's calendar of twelve 30-day months.
base::Result<Date, std::string> parse_date(std::string_view text);

// Keeps the parsed document in doc when the map reads.
read::Read<MapFile> read_map(std::string_view text, std::shared_ptr<const toml_doc::Document>& doc);

}  // namespace pack::map

namespace pack::read::detail {

bool read_cell(Ctx& c, toml_doc::Value v, map::Cell& out);
bool read_palette(Ctx& c, toml_doc::Value v, std::map<std::string, std::string>& out);
bool read_victory(Ctx& c, toml_doc::Value v, Spanned<map::Victory>& out);

template <>
struct Reader<map::Cell> {
    static bool read(Ctx& c, toml_doc::Value v, map::Cell& out) { return read_cell(c, v, out); }
};
template <>
struct Reader<std::map<std::string, std::string>> {
    static bool read(Ctx& c, toml_doc::Value v, std::map<std::string, std::string>& out) {
        return read_palette(c, v, out);
    }
};
template <>
struct Reader<Spanned<map::Victory>> {
    static bool read(Ctx& c, toml_doc::Value v, Spanned<map::Victory>& out) { return read_victory(c, v, out); }
};

}  // namespace pack::read::detail

namespace pack::map {

inline const auto& keys(read::Of<TroopSpec>) {
    using namespace read;
    using T = TroopSpec;
    static const auto k =
        record<T>("TroopSpec", required("unit", &T::unit), defaulted("level", &T::level), required("count", &T::count));
    return k;
}

inline const auto& keys(read::Of<LeaderSpec>) {
    using namespace read;
    using T = LeaderSpec;
    static const auto k =
        record<T>("LeaderSpec", required("unit", &T::unit), defaulted("level", &T::level), required("name", &T::name));
    return k;
}

inline const auto& keys(read::Of<RecruitSpec>) {
    using namespace read;
    using T = RecruitSpec;
    static const auto k =
        record<T>("RecruitSpec", required("unit", &T::unit), required("start", &T::start), required("max", &T::max));
    return k;
}

inline const auto& keys(read::Of<HeroSpec>) {
    using namespace read;
    using T = HeroSpec;
    static const auto k = record<T>("HeroSpec", required("cell", &T::cell), required("classes", &T::classes),
                                    required("gold", &T::gold), defaulted("mana", &T::mana),
                                    defaulted("troops", &T::troops), defaulted("ext", &T::ext));
    return k;
}

inline const auto& keys(read::Of<ObjectSpec>) {
    using namespace read;
    using T = ObjectSpec;
    static const auto k = record<T>("ObjectSpec", defaulted("kind", &T::kind), required("cell", &T::cell),
                                    defaulted("sprite", &T::sprite), defaulted("ext", &T::ext));
    return k;
}

inline const auto& keys(read::Of<BuildingSpec>) {
    using namespace read;
    using T = BuildingSpec;
    static const auto k = record<T>(
        "BuildingSpec", required("id", &T::id), required("type", &T::type), required("name", &T::name),
        defaulted("description", &T::description), required("cell", &T::cell), defaulted("size", &T::size),
        required("faction", &T::faction), defaulted("income", &T::income), defaulted("gold_max", &T::gold_max),
        defaulted("garrison", &T::garrison), defaulted("recruit", &T::recruit), defaulted("ext", &T::ext));
    return k;
}

inline const auto& keys(read::Of<ArmySpec>) {
    using namespace read;
    using T = ArmySpec;
    static const auto k =
        record<T>("ArmySpec", required("id", &T::id), required("name", &T::name), required("cell", &T::cell),
                  required("faction", &T::faction), required("model", &T::model), defaulted("ship", &T::ship),
                  defaulted("gold", &T::gold), defaulted("troops", &T::troops), defaulted("leader", &T::leader),
                  defaulted("battle", &T::battle), defaulted("ext", &T::ext));
    return k;
}

inline const auto& keys(read::Of<PointSpec>) {
    using namespace read;
    using T = PointSpec;
    static const auto k = record<T>("PointSpec", defaulted("id", &T::id), required("cell", &T::cell),
                                    defaulted("radius", &T::radius), defaulted("active", &T::active),
                                    defaulted("ext", &T::ext));
    return k;
}

// Written as an array, a victory must hold all five values.
inline const auto& keys(read::Of<VictoryRepr>) {
    using namespace read;
    using T = VictoryRepr;
    static const auto k = record<T>("VictoryRepr", required("kind", &T::kind), optional("army", &T::army),
                                    optional("building", &T::building), optional("cell", &T::cell),
                                    optional("message", &T::message));
    return k;
}

inline const auto& keys(read::Of<MapFile>) {
    using namespace read;
    using T = MapFile;
    static const auto k = record<T>("MapFile", required("title", &T::title), defaulted("description", &T::description),
                                    required("start_date", &T::start_date), required("relations", &T::relations),
                                    defaulted("terrain_palette", &T::terrain_palette), required("hero", &T::hero),
                                    defaulted("object", &T::object), defaulted("building", &T::building),
                                    defaulted("army", &T::army), defaulted("point", &T::point),
                                    required("victory", &T::victory), defaulted("ext", &T::ext));
    return k;
}

}  // namespace pack::map
