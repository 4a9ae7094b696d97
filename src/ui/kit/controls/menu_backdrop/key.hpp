// What an enlarged copy of the castle is made for: the part of the picture
// shown and the physical size it is drawn at.
#pragma once

#include <cstdint>

namespace ui::menu_backdrop {

// The source rectangle in picture pixels and the target in physical pixels.
struct Key {
    uint32_t x = 0, y = 0, w = 0, h = 0, tw = 0, th = 0;
    bool operator==(const Key&) const = default;
};
// Negative values and NaN count as 0, fractions are dropped, and values past
// the 32-bit range stop at its end.
Key key_of(float x, float y, float w, float h, uint32_t tw, uint32_t th);
// The target side for a destination side and the window's density: rounded
// half away from zero, 0 for negative values and NaN.
uint32_t target_side(float logical, float density);
inline constexpr uint32_t LARGEST = 8192;

}  // namespace ui::menu_backdrop
