// The hero's ship: where it lies and whether he is aboard, and the hero's
// step cost. The ship's operations on the game (renting, the step rule)
// are members of rules::playthrough::Game, implemented in ships/ships.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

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

}  // namespace rules::ships
