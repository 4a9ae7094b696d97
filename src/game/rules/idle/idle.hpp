// Idle-animation frames of army figures and ships on the world map: pure
// functions of the time since the figure came to rest.
#pragma once

#include <cstdint>

namespace rules::idle {

uint8_t idle_frame(uint8_t kind, int64_t t, int32_t offset);
uint8_t ship_idle_frame(int64_t t, int32_t offset);
uint8_t hero_ship_idle_frame(int64_t t);

}  // namespace rules::idle
