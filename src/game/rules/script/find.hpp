// Looking up what scripts name: an army by its id among the active, then the
// inactive armies; a building by its code.
#pragma once

#include <cstdint>

#include "game/rules/world/world.hpp"

namespace rules::script {

inline world::Army* listed_army(world::World& w, std::uint8_t id) {
    for (auto* list : {&w.armies, &w.inactive})
        for (auto& a : *list)
            if (a.id == id) return &a;
    return nullptr;
}

inline world::Location* building_by_code(world::World& w, std::uint16_t code) {
    for (auto& l : w.locations)
        if (l.id == code) return &l;
    return nullptr;
}

}  // namespace rules::script
