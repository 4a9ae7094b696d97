#include "ui/kit/controls/widgets/scrollbar.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::widgets {

namespace {
using shell::Color;
using shell::Rect;

constexpr Color STEEL{0.8f, 0.8f, 0.84f, 1};

void picture(const char* name, Rect r, Color fallback, bool darker) {
    const float d = darker ? 0.8f : 1;
    if (const auto t = chrome::win(name)) chrome::tex(*t, r, {d, d, d, 1});
    else chrome::fill(r, {fallback.r * d, fallback.g * d, fallback.b * d, fallback.a});
}

void draw(Rect r, const ScrollGeometry& g, float thumb_top, bool up_dark, bool down_dark) {
    const float bw = r.w;
    if (g.track > 0) {
        if (const auto t = chrome::win("VSTexture")) chrome::tex(*t, {r.x, g.track_top, bw, g.track}, {1, 1, 1, 1});
        else chrome::fill({r.x + bw / 3, g.track_top, bw / 3, g.track}, {0.3f, 0.31f, 0.34f, 1});
    }
    picture("VArrowUp", {r.x, r.y, bw, bw}, STEEL, up_dark);
    picture("VArrowDown", {r.x, r.y + r.h - bw, bw, bw}, STEEL, down_dark);
    if (g.thumb > 0) picture("VSlider", {r.x, thumb_top, bw, g.thumb}, STEEL, false);
}
}  // namespace

ScrollGeometry scroll_geometry(Rect r) {
    ScrollGeometry g;
    const float bw = r.w;
    g.track_top = r.y + bw;
    g.track = r.h - 2 * bw;
    const auto slider = chrome::win("VSlider");
    const float t = slider && slider->w > 0 ? bw * float(slider->h) / float(slider->w) : 1.8f * bw;
    g.thumb = std::min(t, g.track / 2);
    g.travel = g.track - g.thumb;
    return g;
}

bool scrollbar(Rect r, size_t& first, size_t visible, size_t total) {
    if (visible >= total) return false;
    const size_t before = first, range = total - visible;
    const float bw = r.w;
    if (!touchpad::enabled()) frame_input::swipe_area(r.x, r.y, r.w, r.h, mapped::SwipeKind::Scrollbar, 0);
    const ScrollGeometry g = scroll_geometry(r);
    // A bar no taller than its arrows has no travel: nothing to drag, the
    // thumb stays at the top and only the arrows step.
    const bool travels = g.travel > 0;
    const mapped::Point p = frame_input::pointer();
    const bool down = frame_input::is_mouse_button_down(0);
    SCROLL_DRAG.with_borrow_mut([&](ScrollDrag& d) {
        if (!d.active || !(d.rect == r)) return;
        if (!down) {
            d.active = false;
            return;
        }
        if (travels)
            first = size_t(std::round(std::clamp((p.y - d.grab - g.track_top) / g.travel, 0.0f, 1.0f) * float(range)));
    });
    const bool allowed = !BLOCKED.slot() && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot();
    if (allowed && frame_input::is_mouse_button_pressed(0) && p.x >= r.x && p.x <= r.x + bw) {
        const float J = travels ? g.track_top + g.travel * float(std::min(first, range)) / float(range) : g.track_top;
        if (travels && p.y >= J && p.y <= J + g.thumb) {
            SCROLL_DRAG.with_borrow_mut([&](ScrollDrag& d) { d = {true, r, p.y - J}; });
        } else if (p.y >= r.y && p.y <= g.track_top) {
            first = first > 0 ? first - 1 : 0;
        } else if (p.y >= r.y + r.h - bw && p.y <= r.y + r.h) {
            first = std::min(first + 1, range);
        } else if (travels && p.y >= g.track_top && p.y <= g.track_top + g.track) {
            if (p.y < J) first = first > visible ? first - visible : 0;
            else first = std::min(first + visible, range);
        }
    }
    first = std::min(first, range);
    const bool over = down && p.x >= r.x && p.x <= r.x + bw;
    const bool up_dark = over && p.y >= r.y && p.y <= r.y + bw;
    const bool down_dark = over && p.y >= r.y + r.h - bw && p.y <= r.y + r.h;
    const float thumb_top = travels ? g.track_top + g.travel * float(first) / float(range) : g.track_top;
    draw(r, g, thumb_top, up_dark, down_dark);
    return first != before;
}

void scrollbar_always(Rect r, size_t& first, size_t visible, size_t total) {
    if (visible < total) {
        scrollbar(r, first, visible, total);
        return;
    }
    const ScrollGeometry g = scroll_geometry(r);
    draw(r, g, g.track_top, false, false);
    first = 0;
}

}  // namespace ui::widgets
