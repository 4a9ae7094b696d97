// The records the editor makes from nothing: a new map, a new building and a
// new army. Relations are read from the map's current settings, so edited
// rows reach new records.
#pragma once

#include <cstdint>

#include "formats/qm/qmm/scenario.hpp"

namespace editor::defaults {

// year 1200, month 1, day 0, 09:00 in minutes
inline constexpr uint32_t START_CLOCK = ((1200u * 12 + 0) * 30 + 0) * 1440 + 9 * 60;

qm::qmm::Scenario new_scenario(uint32_t width, uint32_t height, uint8_t terrain);

qm::qmm::Building new_building(const qm::qmm::Scenario& settings, uint16_t x, uint16_t y, uint8_t type,
                               uint8_t picture_kind, uint8_t picture_variant, uint8_t width, uint8_t height);

qm::qmm::Army new_army(const qm::qmm::Scenario& settings, uint8_t id, uint16_t x, uint16_t y);

}  // namespace editor::defaults
