#include "ui/screens/new_game/win.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::new_game {

ScaleGuard::ScaleGuard() : before(display::WINDOW_K) {}
ScaleGuard::~ScaleGuard() { display::WINDOW_K = before; }

float Win::design_height(float ts, bool two_rows) {
    const float r = 28 * ts, q = 26 * ts + 12;
    const float h = ts <= 1 ? 443 + 11 + r : 443 + 14 + 2 * r + 6;
    return h + (two_rows ? q : 0);
}

Win Win::place(bool two_rows, bool fill) {
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    float h = design_height(ts, two_rows);
    const bool upright = display::DP > 0 && sw < sh;
    if (fill && upright) h = std::max(h, window_layout::portrait_title_fill(594));
    Win w;
    auto placed = window_layout::portrait_title_now(594, h);
    if (!placed.placed) placed = window_layout::sideways_now(594, h);
    if (placed.placed) {
        w.k = placed.k;
        w.phone = true;
        w.rect = {placed.x, placed.y, placed.w, placed.h};
    } else {
        w.k = chrome::k();
        const float ww = 594 * w.k, wh = h * w.k;
        w.rect = {std::round((sw - ww) / 2), std::max(0.0f, std::min(chrome::canvas_top() + 190 * w.k, sh - wh)), ww,
                  wh};
    }
    return w;
}

Win Win::open(std::string_view title, bool two_rows, bool fill) {
    Win w = place(two_rows, fill);
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Size sc = widgets::screen_size();
    const bool upright = display::DP > 0 && sc.w < sc.h;
    float h = std::max(design_height(ts, two_rows), w.rect.h / w.k);
    const game_look::WindowOut out = game_look::window_styled(w.rect, title, 0, true);
    w.closed = out.closed;
    if (!(fill && upright)) {
        const float p = chrome::opx();
        const float e = (h - 482) * w.k;
        chrome::steel_outline({w.rect.x + 2 * p, w.rect.y + w.rect.h - 56 * p - e, w.rect.w - 4 * p, 2 * p}, 1, p, p);
        chrome::steel_outline({w.rect.x + 4 * p, w.rect.y + 31 * p, w.rect.w - 8 * p, w.rect.h - 89 * p - e}, 1, p, p);
    }
    return w;
}

}  // namespace ui::new_game
