// A package map becomes one source-game scenario: terrain, header, hero
// starts, objects, records, victory, events and named characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/map/map.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace pack_tools::compile {

// Game minutes of a start date: y × 518,400 + (m − 1) × 43,200 + (d − 1) × 1,440.
base::Result<std::uint32_t, std::string> start_minutes(std::string_view where, std::string_view date);

struct Built {
    qm::qmm::Scenario scenario;
    std::vector<std::uint32_t> position;
};
// decoded: the map's terrain.png already decoded with its palette, or none.
Compile<Built> scenario_of(const pack::load::Package& package, const Ids& unit_ids, const Texts& texts,
                           std::string_view where, std::string_view map_id, const pack::map::MapFile& map,
                           const pack::terrain::Decoded* decoded = nullptr);

// The raw `ext.qmm` fields of one record over it (label: "building[2]" and so on).
Compile<base::Unit> raw_building(std::string_view where, std::string_view label, const pack::map::BuildingSpec& spec,
                                 qm::qmm::Building& record);
Compile<base::Unit> raw_army(std::string_view where, std::string_view label, const pack::map::ArmySpec& spec,
                             qm::qmm::Army& record);
Compile<base::Unit> raw_point(std::string_view where, std::string_view label, const pack::map::PointSpec& spec,
                              qm::qmm::Point& record);

// The raw key names of "building", "army" or "point" records, sorted.
std::vector<std::string_view> raw_names(std::string_view record);

// Two raw keys of one record that write one byte with different values (the
// later key in ascending order would win); the first such byte of each pair.
struct RawClash {
    std::string_view first;
    std::string_view second;
    std::size_t byte = 0;
};
std::vector<RawClash> raw_clashes(std::string_view record, const std::optional<pack::read::FreeTable>& ext);

}  // namespace pack_tools::compile
