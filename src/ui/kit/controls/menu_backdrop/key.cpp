#include "ui/kit/controls/menu_backdrop/key.hpp"

#include <cmath>
#include <limits>

namespace ui::menu_backdrop {

namespace {

uint32_t whole_pixels(float v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0f) return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

}  // namespace

Key key_of(float x, float y, float w, float h, uint32_t tw, uint32_t th) {
    return {whole_pixels(x), whole_pixels(y), whole_pixels(w), whole_pixels(h), tw, th};
}

uint32_t target_side(float logical, float density) {
    const double v = std::round(double(logical) * double(density));
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

}  // namespace ui::menu_backdrop
