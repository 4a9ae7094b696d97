// The fields of a source map's building and army records that the world
// builder reads by role, taken from the records' bytes. Where the record
// type names a field it is read from there; the rest come from their byte
// places in the file's record.
#pragma once

#include <array>
#include <cstdint>

#include "formats/qm/qmm/army.hpp"
#include "formats/qm/qmm/building.hpp"
#include "formats/qm/qmm/point.hpp"
#include "game/rules/world/map_bytes.hpp"

namespace rules::world {

struct MapArmyFields {
    int16_t gold = 0;
    int8_t speed = 0;
    uint8_t leader_level = 0;  // stored one less
    uint8_t named = 0;
    uint8_t behaviour = 0;
    bool patrols = false;
    uint8_t patrol_radius = 0;
    bool inactive = false;
    uint8_t ship = 0;
};

struct MapBuildingFields {
    uint16_t gold_income = 0;
    uint16_t gold_max = 0;
    uint8_t mana_income = 0;
    uint8_t mana_max = 0;
    uint8_t extra_defence = 0;
    bool has_barracks = false;
    bool all_types = false;
    std::array<bool, 3> starts_for_class{};
};

MapArmyFields fields_of(const qm::qmm::Army& a);
// Whether a map point is marked active (its reveal radius then lights it).
inline bool point_active(const qm::qmm::Point& p) { return map_bytes::get(p, map_bytes::point::ACTIVE) != 0; }
MapBuildingFields fields_of(const qm::qmm::Building& b);

// Writes the role fields back into a record (tests and tools build maps).
void set_fields(qm::qmm::Army& a, const MapArmyFields& f);
void set_fields(qm::qmm::Building& b, const MapBuildingFields& f);

}  // namespace rules::world
