// Removing a building, army, point, event or named character: records are
// addressed by their place in their list, so every later one moves down and
// every number pointing at or past the removed one is repaired.
#pragma once

#include <cstdint>

#include "formats/qm/qmm/scenario.hpp"

namespace editor::refs {

// Each is false, changing nothing, for id 0 or past the list; otherwise the
// record is removed and the map's references repaired.
bool remove_building(qm::qmm::Scenario& s, uint16_t id);
bool remove_army(qm::qmm::Scenario& s, uint8_t id);
bool remove_point(qm::qmm::Scenario& s, uint8_t id);
bool remove_event(qm::qmm::Scenario& s, uint16_t id);
bool remove_named_character(qm::qmm::Scenario& s, uint8_t id);

// The repair of a reference r when record d goes: 0 and smaller ids stay,
// d becomes 0, larger ids drop by one.
template <class T>
constexpr T repaired(T r, uint32_t d) {
    if (r == 0 || uint32_t(r) < d) return r;
    return uint32_t(r) == d ? T(0) : T(r - 1);
}

}  // namespace editor::refs
