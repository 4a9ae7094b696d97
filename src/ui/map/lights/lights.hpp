// The building lights of one world-map frame: the warm lights of inhabited
// buildings and the lights the figures carry, gathered by the world view once
// a frame, with the night level they shine at and the light quality. The
// ground layer draws their pools, the daylight pass their glows and the
// lit-windows pass reads the level.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/local/local.hpp"

namespace ui::lights {

inline constexpr uint64_t BUILDING = 0, CARRIED = 1;

// One light: 32 bytes, in this order.
struct PointLight {
    uint64_t kind = BUILDING;
    uint64_t location = 0;  // building lights: the location's index in the world's list
    float x = 0, y = 0;     // ground point, map units
    float radius = 0;       // map units
    float strength = 0;
    bool operator==(const PointLight&) const = default;
};
static_assert(sizeof(PointLight) == 32);

struct Frame {
    std::optional<std::vector<PointLight>> lights;
    float level = 0;      // 0 or below: no lights
    uint8_t quality = 0;  // 0 high, 1 medium, 2 low
    // A light list is present and the night shines.
    bool on() const { return lights && level > 0; }
};

// Written by the world frame before the map is drawn; absent outside it.
inline constinit local::Local<std::optional<Frame>> FRAME{[] { return std::optional<Frame>(); }};

}  // namespace ui::lights
