// What the editor's pointer has picked: a building, army or point by id.
#pragma once

#include <cstdint>

namespace editor::doc {

struct Selection {
    enum class Kind : uint8_t { Nothing, Building, Army, Point };
    Kind kind = Kind::Nothing;
    uint16_t id = 0;
    bool operator==(const Selection&) const = default;
};

}  // namespace editor::doc
