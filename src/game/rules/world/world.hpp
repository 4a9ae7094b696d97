// The mutable state of one map in a play-through: locations, armies on and
// off the map, the bandit-gang template, relations, respawns and counters;
// and the static part rebuilt from the map, never saved.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/map/tile_map.hpp"
#include "game/rules/world/army.hpp"
#include "game/rules/world/location.hpp"

namespace rules::ai {

// An AI army waiting to come back.
struct Respawn {
    double due = 0.0;
    world::Army army;
    bool operator==(const Respawn&) const = default;
};

}  // namespace rules::ai

namespace qm::qmm {
struct Scenario;
}
namespace rules::content {
class Content;
}

namespace rules::world {

struct EventInfo {
    std::string title;
    uint8_t kind = 0;
    bool operator==(const EventInfo&) const = default;
};

// Row i, column j: the relation of faction i + 1 toward faction j + 1,
// signed values kept in bytes.
using Relations = std::array<std::array<uint8_t, 4>, 4>;

inline constexpr uint32_t FIRST_CREATED_UID = 257;

struct MapPoint {
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t radius = 0;
    uint8_t model = 0;
    bool lit = false;
    uint8_t id = 0;  // the number map events name the point by
    bool operator==(const MapPoint&) const = default;
};

struct HeroStart {
    std::optional<uint32_t> location;
    std::vector<Troop> troops;
    std::vector<uint32_t> items;
    std::vector<uint8_t> spells;
    std::vector<uint32_t> owned;
    std::array<uint32_t, 2> start_cell{};
    int32_t gold = 0;
    int32_t mana = 0;
    formation::Slot hero_slot;
    uint8_t hero_class = 0;
};

struct TroopGroup {
    uint32_t unit = 0;
    int32_t level = 0;
    int32_t count = 0;
};

struct Placed {
    std::vector<Troop> troops;
    uint64_t not_placed = 0;
    // Of those, the troops of units the content lacks: (unit, count) in
    // the order met.
    std::vector<std::pair<uint32_t, uint64_t>> lacking;
};

// The troops of every bandit gang of the demo world.
std::vector<Troop> gang(const content::Content& c);

// Seats troop groups on free formation cells.
Placed place_troops(const content::Content& c, std::vector<formation::Slot> taken,
                    const std::vector<TroopGroup>& groups);

struct World {
    // Copies, moves and the destructor are compiled once, out of line; the
    // default constructor stays here, so a value-initialised one still zero-fills.
    World() = default;
    ~World();
    World(const World&);
    World(World&&) noexcept;
    World& operator=(const World&);
    World& operator=(World&&) noexcept;

    std::vector<Location> locations;
    std::vector<Army> armies;
    std::vector<Army> inactive;
    std::vector<Troop> gang;
    clock::Clock start;
    Relations relations{};
    bool demo = false;
    uint64_t dropped_units = 0;
    uint32_t next_uid = 256;
    std::vector<ai::Respawn> respawns;

    // Never saved: rebuilt from the map by restore_statics. Planner threads
    // hold the map through this pointer while a load may replace it.
    std::string name;
    std::shared_ptr<const map::TileMap> map = map::TileMap::blank();
    std::vector<EventInfo> event_infos;
    std::vector<MapPoint> points;
    std::vector<std::string> character_names;
    std::vector<std::string> army_names;  // number n at place n - 1
    std::vector<uint32_t> region_sizes;
    std::vector<uint8_t> navigable;                         // one byte per cell, 1 where a ship may sail
    std::vector<int32_t> regions;                           // one label per cell
    std::unordered_map<uint64_t, uint32_t> cell_locations;  // cell key to location index

    const map::TileMap& tiles() const { return *map; }

    static World empty(std::string name, map::TileMap tiles, double start_minutes);
    static World from_scenario(const qm::qmm::Scenario& s, const content::Content& c);
    // The built-in demo world; refused when the content lacks its units.
    static base::Result<World, std::string> standard(const content::Content& c);

    // Tiles, cell map, building costs, the navigable mask and the land
    // regions from the locations' anchors and sizes.
    void place_buildings();
    // The same over the given tiles, which become the world's map (a build
    // hands its fresh tiles over instead of copying them).
    void place_buildings(map::TileMap tiles);
    std::vector<uint32_t> start_buildings(const qm::qmm::Scenario& s, uint8_t hero_class) const;
    HeroStart hero_start(const qm::qmm::Scenario& s, const content::Content& c, uint8_t hero_class) const;
    void spawn_army(uint8_t id, int32_t column, int32_t row, uint8_t faction, uint8_t model, std::vector<Troop> troops,
                    uint32_t speed);
    void spawn_gang(size_t location, int32_t column, int32_t row);
    uint32_t take_uid();

    // The location covering a cell; location_at leaves bridges out.
    std::optional<uint32_t> location_at(int32_t column, int32_t row) const;
    std::optional<uint32_t> location_covering(int32_t column, int32_t row) const;

    // The cost of a cell for a traveller on land or at sea.
    uint16_t mixed_cost(int32_t column, int32_t row) const;
    // Where an army a script activates is put; none within 8 cells.
    std::optional<map::Cell> placement(const Army& a) const;
    // The cells on the map at ring distance d around a cell, in the ring
    // walk's order (rows top to bottom, columns left to right).
    std::vector<map::Cell> ring(int32_t column, int32_t row, int32_t d) const;

    // Re-attaches a world read from a save to a world freshly built from
    // its map; the message says why the save does not belong to the map.
    base::Status<std::string> restore_statics(World fresh);

    // The attitude toward the player of an army of the faction, from the
    // player's relations row and the army's own attitude.
    int8_t attitude_of(uint8_t faction, int8_t own) const;
};

inline uint64_t cell_key(int32_t column, int32_t row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(column);
}

// Signed view of a relation byte.
inline int8_t relation(uint8_t b) { return static_cast<int8_t>(b); }

}  // namespace rules::world
