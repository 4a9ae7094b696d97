// A 12 x 8 grass map for targets that play a whole game on each input: the
// hero starts at (3, 3) with a village and one roaming army beside him, and
// a point around his start. A game made from it goes through the program's
// own new-game path at a fraction of the demo world's size. A target that
// builds a game for every input may take it smaller, down to 9 x 6, where
// the army still stands on the last cell: the world's build and its AI
// walk every cell.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/qm/qmm/qmm.hpp"

namespace fuzz {

inline qm::qmm::Scenario small_map(uint32_t width = 12, uint32_t height = 8) {
    qm::qmm::Scenario s;
    s.header.width = width;
    s.header.height = height;
    s.header.start_value = 1439;
    s.terrain.assign(size_t{width} * height, 6);
    s.texts[0] = "Fuzz land";
    auto& hc = s.header.hero_classes[0];
    hc.start_x = 3;
    hc.start_y = 3;
    hc.gold = 100;
    qm::qmm::Building village;
    village.x = 6;
    village.y = 3;
    village.width = 1;
    village.height = 1;
    village.type_code = 2;
    village.name = "Hamlet";
    s.buildings.push_back(village);
    qm::qmm::Army army;
    army.x = 8;
    army.y = 5;
    army.id = 1;
    army.model = 5;
    army.faction = 4;
    s.armies.push_back(army);
    qm::qmm::Point point;
    point.x = 3;
    point.y = 3;
    point.id = 1;
    point.radius = 2;
    s.points.push_back(point);
    return s;
}

}  // namespace fuzz
