#include "ui/screens/main_menu/window.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::main_menu {

namespace {
window_layout::Placement placement(float w, float h) {
    window_layout::Placement p = window_layout::portrait_title_now(w, h);
    if (!p.placed) p = window_layout::sideways_now(w, h);
    return p;
}
}  // namespace

TitleWindowFactor::TitleWindowFactor(float w, float h) : old_(display::WINDOW_K) {
    if (const window_layout::Placement p = placement(w, h); p.placed) display::WINDOW_K = p.k;
}

TitleWindowFactor::~TitleWindowFactor() { display::WINDOW_K = old_; }

shell::Rect window(std::string_view title, float w, float h, bool& closed, bool placed) {
    shell::Rect outer;
    if (const window_layout::Placement p = placed ? placement(w, h) : window_layout::Placement(); p.placed) {
        outer = {p.x, p.y, p.w, p.h};
    } else {
        const float k = chrome::k();
        const shell::Size sc = widgets::screen_size();
        const float top = std::min(190 * k + chrome::canvas_top(), float(sc.h) - h * k);
        outer = {std::round((float(sc.w) - w * k) / 2), std::round(std::max(top, 0.0f)), w * k, h * k};
    }
    const game_look::WindowOut out = game_look::window_styled(outer, title, 0, true);
    closed = out.closed;
    return out.content;
}

}  // namespace ui::main_menu
