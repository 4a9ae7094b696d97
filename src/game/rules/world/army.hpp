// A roaming army of the world map: where it stands and belongs, what it
// carries, how it moves and what its AI thinks; and the walk the map
// animates for its last step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/ai/profile.hpp"
#include "game/rules/magic/active_spell.hpp"
#include "game/rules/map/grid.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::map {
class TileMap;
}

namespace rules::world {

using CellXY = std::array<int32_t, 2>;
using PointXY = std::array<float, 2>;

struct Walk {
    std::vector<PointXY> points;
    std::vector<float> minutes;
    float banked = 0.0f;
    bool operator==(const Walk&) const = default;
};

struct Army {
    uint8_t id = 0;
    uint32_t uid = 0;
    uint8_t model = 0;
    uint8_t figure = 255;
    PointXY pos{};
    std::optional<uint32_t> home;
    CellXY post{};
    std::optional<CellXY> box_centre;
    bool patrols = false;
    int32_t patrol_radius = 0;
    std::vector<Troop> troops;
    uint8_t faction = 0;
    int8_t attitude = 0;
    int32_t gold = 0;
    std::vector<uint32_t> items;
    uint32_t speed = 0;
    float budget = 0.0f;
    std::vector<CellXY> path;
    bool chasing = false;
    double ignore_until = 0.0;
    int32_t talk = 0;
    double rest_until = 0.0;
    uint8_t ship = 0;
    bool ship_marker = false;
    ai::AiProfile ai;
    ai::AiMind mind;

    // Never saved; the texts come back with the map.
    std::string name;
    std::string leader_name;
    std::string description;
    Walk walk;
    int32_t idle_offset = 0;  // never saved: the idle animation's phase, 0 to 2999
    // Never saved; carried by replay snapshots.
    uint32_t idle_restarts = 0;
    bool fallen = false;
    std::vector<uint8_t> path_weights;
    bool arriving = false;  // its arrival is still being played
    bool working = false;
    // Read from old saves only, emptied by the save migration.
    uint8_t named = 0;
    std::vector<magic::ActiveSpell> effects;

    map::Cell tile(const map::TileMap& m) const;
    // The name up to its first "#", less trailing spaces.
    std::string_view shown_name() const;

    bool operator==(const Army&) const = default;
};

// The name before a "#" marker, less trailing U+0020 spaces.
std::string_view shown(std::string_view name);

}  // namespace rules::world
