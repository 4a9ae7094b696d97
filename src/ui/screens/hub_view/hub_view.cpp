#include "ui/screens/hub_view/hub_view.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/chrome/text_effects.hpp"
#include "ui/kit/display/display.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/kit/widgets/fingers.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"

namespace ui::hub_view {

DragResult drag_frame(DragState& d, shell::Rect area, float value, float unit, float max, float threshold) {
    const bool free = !widgets::SWALLOWED.slot() && !widgets::DRAG.slot();
    if (display::DP > 0 && !widgets::BLOCKED.slot()) widgets::note_finger_target(area);
    const bool starts = free && input::is_mouse_button_pressed(0) && widgets::pointer_in(area.x, area.y, area.w, area.h);
    const bool down = free && input::is_mouse_button_down(0);
    const input::Point p = widgets::pointer();
    if (d.phase == 2) {
        if (!starts) return {value};
        d = {p.x, p.y, value, 0};
        if (down) return {value};
        d.phase = 2;
        return {value, true, p.x, p.y};
    }
    if (down) {
        if (d.phase == 0 && std::hypot(p.x - d.x, p.y - d.y) > threshold) d.phase = 1;
        if (d.phase == 0) return {value};
        return {std::clamp(d.value + (d.y - p.y) / unit, 0.0f, std::max(max, 0.0f))};
    }
    const bool tap = d.phase == 0;
    d.phase = 2;
    if (tap) return {value, true, d.x, d.y};
    return {value};
}

float hero(shell::Rect r, const std::optional<chrome::Texture>& picture, std::string_view title, float max_h,
           float title_size) {
    float y = r.y;
    if (picture && picture->w > 0 && picture->h > 0) {
        float w = r.w, h = r.w * float(picture->h) / float(picture->w);
        if (h > max_h) w *= max_h / h, h = max_h;
        chrome::tex(*picture, {r.x + (r.w - w) / 2, y, w, h}, {1, 1, 1, 1});
        y += h + title_size * 0.5f;
    }
    for (const auto& line : widgets::wrap_cached(title, r.w, title_size)) {
        y += title_size * 1.2f;
        const float lw = widgets::measure(line, title_size).width;
        chrome::shadow_text(line, {1, 1, 1, 1}, r.x + (r.w - lw) / 2, y, title_size);
    }
    return y - r.y;
}

std::vector<std::string> wrap_long(std::string_view text, float width, float size) {
    return widgets::wrap_cached(text, width, size);
}

float pane_scroll(float offset, float content_h, shell::Rect r) {
    widgets::swipe_rows(r, 30);
    if (widgets::pointer_in(r.x, r.y, r.w, r.h) && !widgets::BLOCKED.slot()) offset -= widgets::wheel() * 30;
    return std::clamp(offset, 0.0f, std::max(0.0f, content_h - r.h));
}

}  // namespace ui::hub_view
