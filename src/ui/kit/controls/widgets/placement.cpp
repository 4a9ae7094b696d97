#include "ui/kit/controls/widgets/placement.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::widgets {

shell::Rect placed(shell::Rect rect, float ax, float ay, float width, float height) {
    if (!(display::DP > 0)) return rect;
    const shell::Shell* s = shell::active();
    const float W = s ? float(s->screen_size().w) : 0, H = s ? float(s->screen_size().h) : 0;
    const float f = 48 * display::DP, b = std::round(80 * chrome::bar_k());
    auto clamp_x = [&](float x) { return std::clamp(x, 4.0f, std::max(W - 4 - width, 4.0f)); };
    if (ay - f - height >= 4) return {clamp_x(ax - width / 2), ay - f - height, width, height};
    float x;
    if (ax + f + width <= W - 4) x = ax + f;
    else if (ax - f - width >= 4) x = ax - f - width;
    else x = ax <= W - ax ? ax + f : ax - f - width;
    const float y = std::clamp(ay - height / 2, 4.0f, std::max(std::min(H - b, H) - 4 - height, 4.0f));
    return {clamp_x(x), y, width, height};
}

}  // namespace ui::widgets
