// A picture read back from the screen as it is shown: the target's own alpha
// is whatever blending left there, so every pixel's alpha becomes 255.
#pragma once

#include <cstdint>
#include <vector>

namespace ui::shell {

// RGBA8 pixels, any count.
void make_opaque(std::vector<uint8_t>& rgba);

}  // namespace ui::shell
