// The save form of the ship: {"tile": [column, row], "aboard": flag}.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/ships/ships.hpp"

namespace rules::ships {

template <class = void>
const auto& describe(record::Of<Ship>) {
    using record::field;
    static const auto d = record::fields<Ship>("Ship", field("tile", &Ship::tile), field("aboard", &Ship::aboard));
    return d;
}

}  // namespace rules::ships
