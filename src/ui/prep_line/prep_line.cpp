#include "ui/prep_line/prep_line.hpp"

#include <cmath>

#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/clock.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::prep_line {

void draw_line_and_bar() {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    const float bw = std::min(420.0f, w - 40), bh = 8;
    const shell::Rect bar{(w - bw) / 2, h - 60, bw, bh};
    widgets::text_centered(i18n::tr("Preparing the game files…"), widgets::LIGHT, w / 2, bar.y - 14, 20);
    chrome::fill(bar, {0.12f, 0.11f, 0.10f, 0.92f});
    chrome::outline(bar, 1, widgets::OUTLINE);
    // A quarter of the bar sweeping across, as the load gives no fraction.
    const double t = std::fmod(clock::now() * 0.6, 1.0);
    const float seg = bw / 4;
    const float x = bar.x + float(t) * (bw - seg);
    chrome::fill({x, bar.y + 1, seg, bh - 2}, widgets::GOLD);
}

}  // namespace ui::prep_line
