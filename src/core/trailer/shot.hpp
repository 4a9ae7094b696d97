// Stand-in for trailer: the size, fps, duration, layout, ui and fog lines are real; the rest of a shot file is ignored.
// A parsed trailer shot file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace trailer {

struct Shot {
    uint32_t width = 1920;
    uint32_t height = 1080;
    uint32_t fps = 60;
    double duration = 0;
    bool layout_phone = false;  // the phone layout rather than the desktop's
    bool ui = false;            // draw the interface
    bool fog = false;           // draw the fog of war
};

// The longest shot taken: a day, so its frame count always fits.
inline constexpr double MAX_DURATION = 86400;

base::Result<Shot, std::vector<std::string>> parse(std::string_view text);

}  // namespace trailer
