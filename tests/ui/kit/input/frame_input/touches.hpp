// Building touch lists for the mappers' tests.
#pragma once

#include <vector>

#include "ui/shell/input.hpp"

namespace ui::testing {

using shell::TouchPhase;
inline shell::Touch start(uint64_t id, float x, float y) { return {id, x, y, TouchPhase::Started}; }
inline shell::Touch move(uint64_t id, float x, float y) { return {id, x, y, TouchPhase::Moved}; }
inline shell::Touch still(uint64_t id, float x, float y) { return {id, x, y, TouchPhase::Stationary}; }
inline shell::Touch end(uint64_t id, float x, float y) { return {id, x, y, TouchPhase::Ended}; }
inline shell::Touch cancel(uint64_t id, float x, float y) { return {id, x, y, TouchPhase::Cancelled}; }
using Touches = std::vector<shell::Touch>;

// 1080 units tall, so a touch unit is one screen unit.
inline constexpr float W = 1920, H = 1080, DT = 1.0f / 60;

}  // namespace ui::testing
