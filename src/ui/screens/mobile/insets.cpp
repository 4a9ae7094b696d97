#include "ui/screens/mobile/insets.hpp"

#include <cmath>

#include "core/platform/safe_insets.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::mobile {

void refresh_safe_insets(float width, float height, float dpi_scale) {
    InsetsSeen& seen = INSETS_SEEN.slot();
    if (seen.width == width && seen.height == height && seen.frames < 30) {
        ++seen.frames;
        return;
    }
    const float s = std::round(dpi_scale * 44);
    if (width > height) platform::set_safe_insets(s, 0, s, 0);
    else platform::set_safe_insets(0, s, 0, s);
    const float margin = display::DP > 0 ? std::round(16 * display::DP) : 0;
    display::SAFE.left = display::SAFE.top = display::SAFE.right = display::SAFE.bottom = 0;
    display::SAFE.more.fill(margin);
    seen = {width, height, 0};
}

void refresh_safe_insets() {
    const shell::Shell* sh = shell::active();
    if (!sh) return;
    const shell::Size s = sh->screen_size();
    refresh_safe_insets(float(s.w), float(s.h), sh->dpi_scale());
}

}  // namespace ui::mobile
