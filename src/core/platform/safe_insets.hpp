// The screen's safe-area insets as the window shell last reported them
// (left, top, right, bottom, in screen pixels); zero until it does.
#pragma once

namespace platform {

struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

Insets safe_insets();
void set_safe_insets(float left, float top, float right, float bottom);

}  // namespace platform
