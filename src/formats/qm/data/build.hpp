// Adjusts the unit and item tables to a game build that lacks some of the
// later rules: six kinds of bonus and three unit values.
#pragma once

#include <vector>

#include "formats/qm/data/items.hpp"
#include "formats/qm/data/units.hpp"

namespace qm::data {

// When lacks_later_rules is false nothing changes.
void apply_build(std::vector<UnitDef>& units, std::vector<ArtefactDef>& items, bool lacks_later_rules);

}  // namespace qm::data
