// Stand-in for ui::minimap: the shown-fog state the sprite fog reads (levels, their map size and version) is real as a slot; nothing fills it yet.
// The minimap's shown fog: per-cell fog levels and a version that changes
// whenever they do.
#pragma once

#include <cstdint>
#include <vector>

#include "core/local/local.hpp"

namespace ui::minimap {

struct Shown {
    // 0 clear to 255 fully fogged, row-major.
    std::vector<float> levels;
    int32_t width = 0, height = 0;
    uint64_t version = 0;
};
inline constinit local::Local<Shown> SHOWN{[] { return Shown(); }};

}  // namespace ui::minimap
