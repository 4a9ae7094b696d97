// Sine and cosine of angles in degrees, memoised by the angle's bit pattern:
// the tilted camera asks for the same few angles for every vertex.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "core/local/local.hpp"

namespace ui::memo {

struct TrigEntry {
    uint32_t valid = 0;
    uint32_t key = 0;
    float sin = 0, cos = 0;
};
inline constinit local::Local<std::array<TrigEntry, 16>> TRIG{[] { return std::array<TrigEntry, 16>{}; }};

// The table entry an angle's bits land in.
size_t trig_index(float degrees);
std::pair<float, float> sin_cos_degrees(float degrees);

}  // namespace ui::memo
