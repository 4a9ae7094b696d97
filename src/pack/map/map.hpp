// stand-in: the package map records, in the least form the compiler reads;
// the map reader (map.toml, terrain.png, events.qmm.toml) replaces this file
// and fills Package::maps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "pack/qmm_events/events.hpp"
#include "pack/read/read.hpp"

namespace pack::map {

using Cell = std::array<std::uint32_t, 2>;

struct TroopSpec {
    std::string unit;
    std::uint8_t level = 1;
    std::uint8_t count = 0;
};
struct LeaderSpec {
    std::string unit;
    std::uint8_t level = 1;
    std::string name;
};
struct RecruitSpec {
    std::string unit;
    std::uint8_t start = 0;
    std::uint8_t max = 0;
};

struct ObjectSpec {
    std::optional<std::string> kind;
    Cell cell{};
    std::optional<std::uint8_t> sprite;
    std::optional<read::FreeTable> ext;
    std::size_t at = 0;
};

struct BuildingSpec {
    std::string id, type, name;
    std::optional<std::string> description;
    Cell cell{};
    std::optional<std::array<std::uint32_t, 2>> size;
    std::string faction;
    std::uint16_t income = 0;
    std::optional<std::uint16_t> gold_max;
    std::vector<TroopSpec> garrison;
    std::vector<RecruitSpec> recruit;
    std::optional<read::FreeTable> ext;
    std::size_t at = 0;
};

struct ArmySpec {
    std::string id, name;
    Cell cell{};
    std::string faction, model;
    std::optional<std::string> ship;
    std::uint32_t gold = 0;
    std::vector<TroopSpec> troops;
    std::optional<LeaderSpec> leader;
    std::optional<std::string> battle;
    std::optional<read::FreeTable> ext;
    std::size_t at = 0;
};

struct PointSpec {
    std::string id;
    Cell cell{};
    std::optional<std::uint8_t> radius;
    std::optional<bool> active;
    std::optional<read::FreeTable> ext;
    std::size_t at = 0;
};

struct HeroSpec {
    Cell cell{};
    std::vector<std::string> classes;
    std::uint32_t gold = 0;
    std::uint32_t mana = 0;
    std::vector<TroopSpec> troops;
    std::optional<read::FreeTable> ext;
};

enum class VictoryKind : std::uint8_t { DefeatAll, DefeatArmy, Capture, Reach, Qmm };

struct Victory {
    VictoryKind kind = VictoryKind::DefeatAll;
    std::string army;      // defeat_army
    std::string building;  // capture
    Cell cell{};           // reach
    std::optional<std::string> message;
    std::size_t at = 0;
};

struct MapFile {
    std::string title;
    std::optional<std::string> description;
    std::string start_date;
    std::array<std::int64_t, 16> relations{};
    std::map<std::string, std::string> terrain_palette;
    HeroSpec hero;
    std::vector<ObjectSpec> object;
    std::vector<BuildingSpec> building;
    std::vector<ArmySpec> army;
    std::vector<PointSpec> point;
    Victory victory;
    std::optional<read::FreeTable> ext;
};

struct MapEntry {
    std::string id;
    std::string path;  // maps/<id>/map.toml
    std::optional<MapFile> file;
    std::optional<std::vector<qmm_events::EventSpec>> events;
};

struct Date {
    std::int64_t year = 0, month = 1, day = 1;
};
// "YYYY-MM-DD" with 30-day months.
base::Result<Date, std::string> parse_date(std::string_view text);

inline const auto& keys(read::Of<ObjectSpec>) {
    using namespace read;
    using O = ObjectSpec;
    static const auto k = record<O>("ObjectSpec", optional("kind", &O::kind), required("cell", &O::cell),
                                    optional("sprite", &O::sprite), optional("ext", &O::ext));
    return k;
}

}  // namespace pack::map
