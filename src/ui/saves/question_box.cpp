#include "ui/saves/question_box.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::saves {

uint8_t question_box(std::string_view title, std::string_view text, uint8_t) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    const float w = std::min(460 * k, float(sc.w) - 12);
    const auto lines = widgets::wrap_cached(text, w - 40 * k, 15 * k);
    const float h = 60 * k + float(lines.size()) * 20 * k + 54 * k;
    const shell::Rect r{std::round((float(sc.w) - w) / 2), std::round((float(sc.h) - h) / 2), w, h};
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0, 0, 0, 0.35f});
    const chrome::WindowOut out = chrome::window_styled(r, title, 0, true);
    float y = r.y + 56 * k;
    for (const auto& l : lines) widgets::text(l, {0.96f, 0.91f, 0.76f, 1}, r.x + 20 * k, y, 15 * k), y += 20 * k;
    const float bw = 110 * k, bh = 30 * k, by = r.y + r.h - bh - 14 * k;
    if (widgets::button(i18n::tr("Yes"), true, {r.x + r.w / 2 - bw - 10 * k, by, bw, bh})) return 1;
    if (widgets::button(i18n::tr("No"), true, {r.x + r.w / 2 + 10 * k, by, bw, bh})) return 0;
    if (out.closed || widgets::esc_pressed()) return 0;
    return 2;
}

}  // namespace ui::saves
