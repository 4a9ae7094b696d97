// The minimap's shown fog as the sprite fog reads it: per-cell fog levels and
// a version that changes whenever they do. The minimap's fog tracker
// (ui/map/minimap/fog_shown.cpp) fills it; the slot sits low so the sprite
// drawing can read it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/local/local.hpp"

namespace ui::shown_fog {

struct Shown {
    // 0 clear to 255 fully fogged, row-major.
    std::vector<float> levels;
    int32_t width = 0, height = 0;
    uint64_t version = 0;
};
inline constinit local::Local<Shown> SHOWN{[] { return Shown(); }};

}  // namespace ui::shown_fog
