// The world of a play-through. (Stand-in until the world rules arrive:
// only the parts the content checks read.)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/units/unit.hpp"

namespace rules::world {

struct Troop {
    uint32_t unit = 0;
};

struct Army {
    std::vector<Troop> troops;
    std::vector<uint32_t> items;
};

struct Recruit {
    uint32_t unit = 0;
};

struct Goods {
    uint32_t item = 0;
};

struct Shop {
    std::vector<std::optional<Goods>> places;
};

struct Location {
    std::vector<units::Unit> stationed;
    std::vector<Troop> garrison;
    std::vector<Recruit> recruits;
    std::vector<uint32_t> treasure;
    std::optional<Shop> shop;
};

struct Respawn {
    Army army;
};

struct World {
    std::vector<Location> locations;
    std::vector<Army> armies;
    std::vector<Army> inactive;
    std::vector<Respawn> respawns;
    std::vector<Troop> gang;
};

}  // namespace rules::world
