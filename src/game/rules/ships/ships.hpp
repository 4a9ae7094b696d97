// The hero's ship: where it lies and whether he is aboard; and the cell
// costs of the hero's route while he may sail, in the form the route flood
// takes them. The ship's operations on the game (renting, the step rule)
// are members of rules::game::Game, implemented in ships/ships.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/map/grid.hpp"

namespace rules::world {
struct World;
}
namespace rules::fog {
struct Fog;
}

namespace rules::ships {

// The shipyard service's answer; the numbers are those the recorded games keep.
enum class Rent : uint8_t { NotAtShipyard = 0, TooLittleGold = 1, Rented = 2 };

// The hero's travel mode, as the map events read it; the numbers are the
// source game's. Left the ship: a map event took the hero's ship marker off
// the map; the hero's next step decides the mode afresh.
enum class TravelMode : uint8_t { Land = 0, Sailing = 1, LeftShip = 2 };

struct Ship {
    std::array<int32_t, 2> tile{};
    bool aboard = false;
    bool operator==(const Ship&) const = default;
};

// The hero's step cost on a cell of that terrain cost: the cost times his
// pace (the set speed, else 4 for the Ranger and 5 for the other classes).
uint32_t step_cost(uint16_t terrain, std::optional<uint32_t> speed_set, uint8_t archetype);

// The step cost of a cell on the hero's route (the flood's A cost): the
// mixed land-and-sea cost while sailing, else the land cost; 0 blocks.
struct RouteCost {
    const world::World* world = nullptr;
    bool sailing = false;                 // aboard, or a ship just rented
    std::optional<map::Cell> destination;  // costs 1 (the parked ship's cell)
    uint16_t operator()(int32_t column, int32_t row) const;
};

// The gate of a cell (the flood's B cost): 0 outside the map or where the
// hero has not explored, else the planner's factor for the cell.
struct RouteGate {
    const world::World* world = nullptr;
    const fog::Fog* fog = nullptr;
    const std::vector<uint8_t>* factor = nullptr;  // one a cell, row-major
    uint16_t operator()(int32_t column, int32_t row) const;
};

// The cost a travel-time estimate charges for a cell: the route's cost
// choice, but at least 1.
struct RouteEstimate {
    const world::World* world = nullptr;
    bool sailing = false;
    uint16_t operator()(int32_t column, int32_t row) const;
};

}  // namespace rules::ships
