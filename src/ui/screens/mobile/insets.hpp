// The safe insets of the screen, estimated every 31st frame or when the
// screen changes size: a 44-point bar at the sides of a wide screen, or at
// top and bottom of a tall one, for the platform's record; the display's
// own record keeps no insets and a margin of 16 density points.
#pragma once

#include <cstdint>

#include "core/local/local.hpp"

namespace ui::mobile {

struct InsetsSeen {
    float width = -1, height = -1;
    uint32_t frames = 0;
};
inline constinit local::Local<InsetsSeen> INSETS_SEEN{[] { return InsetsSeen(); }};

// Once a frame, with the screen's size and dpi scale.
void refresh_safe_insets(float width, float height, float dpi_scale);
void refresh_safe_insets();

}  // namespace ui::mobile
