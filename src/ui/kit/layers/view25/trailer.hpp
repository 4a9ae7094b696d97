// The trailer camera text of MORVEK_TRAILER_CAM: comma-separated key=value
// items. The world view gives the fields their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace ui::view25 {

struct TrailerCam {
    std::optional<float> pitch, fov, dist, yaw;
    // Never set by the text.
    std::optional<float> extra;
    float bend = 0;
    float flat = 3;
    float radius = 8;
    float width = 40;
    float ahead = 90;
    float behind = 8;
    float near = 8;
    float fixed = 0.7f;
    // The eyes view, and a bend downward: never set by the text.
    bool eyes = false, down = false;
    bool operator==(const TrailerCam&) const = default;
};

// The first bad item ends the parse with its message.
base::Result<TrailerCam, std::string> parse_trailer(std::string_view text);

}  // namespace ui::view25
