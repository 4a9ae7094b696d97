#include "ui/map/world_view/controls.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/view25/screen.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::world_view {

namespace {

float f_of(float home, int32_t n) { return home * std::pow(1.1f, float(n)); }

}  // namespace

float fit_zoom(const rules::playthrough::Game& g, Rect area) {
    const auto& m = g.world.tiles();
    const float k = (display::SCALE > 0 ? display::SCALE : chrome::fit_k()) * 0.9375f;
    const float w = float(m.width) * 32 * k;
    const float h = float(m.height) * row_pitch(m.grid == rules::map::Grid::Square) * 32 * k;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !(area.w > 0) || !(area.h > 0)) return 0.4f;
    return std::max(std::min({area.w / w, area.h / h, 0.4f}), 0.01f);
}

std::optional<std::pair<int32_t, int32_t>> zoom_steps(float fit, float home) {
    if (!std::isnormal(fit) || fit <= 0 || !std::isnormal(home) || home <= 0) return std::nullopt;
    const double l = std::log(1.1);
    int32_t lo = view_modes::saturate<int32_t>(std::ceil(std::log(double(fit) / home) / l));
    while (f_of(home, lo) < fit) ++lo;
    while (f_of(home, lo - 1) >= fit) --lo;
    int32_t hi = view_modes::saturate<int32_t>(std::floor(std::log(double(MAX_ZOOM) / home) / l));
    while (f_of(home, hi) > MAX_ZOOM) --hi;
    while (f_of(home, hi + 1) <= MAX_ZOOM) ++hi;
    return std::pair{lo, hi};
}

void apply_zoom(MapView& v, const ZoomInput& in) {
    if (!in.locked) {
        if (const auto lim = zoom_steps(in.fit, in.home); lim && lim->second >= lim->first)
            v.zoom_step = std::clamp(v.zoom_step, lim->first, lim->second);
        auto up = [&] {
            if (f_of(in.home, v.zoom_step + 1) <= MAX_ZOOM) ++v.zoom_step;
        };
        auto down = [&] {
            if (f_of(in.home, v.zoom_step - 1) >= in.fit) --v.zoom_step;
        };
        if (in.wheel > 0) up();
        else if (in.wheel < 0) down();
        if (in.in) up(), up();
        if (in.out) down(), down();
        if (in.reset) v.zoom_step = 0;
        v.zoom = std::clamp(f_of(in.home, v.zoom_step), in.fit, MAX_ZOOM);
    } else {
        v.zoom = in.home;
    }
    if (in.whole_map) v.zoom = in.fit;
}

float eased_yaw(float yaw, float target, float seconds, bool auto_turn) {
    const float d = view_modes::wrap_degrees(target - yaw);
    if (std::fabs(d) < 0.05f) return target;
    const float rate = auto_turn ? 5.0f : 12.0f;
    return view_modes::wrap_degrees(yaw + d * (1 - std::exp(-rate * seconds)));
}

void turn_and_ease(const rules::playthrough::Game& g, const MapView& v, int64_t elapsed_ms) {
    const bool walking = !g.path.empty();
    const bool was = WAS_WALKING;
    WAS_WALKING = walking;
    if (walking && !was) MANUAL_TURN = false;
    const bool follow = view_modes::eyes_view() || (view_modes::auto_turn_on() && walking && !MANUAL_TURN);
    if (follow && (walking || view_modes::eyes_view())) {
        const MapPoint h = hero_display_pos(g);
        if (const auto to = g.display_heading()) {
            const float dx = (*to)[0] - h[0], dy = (*to)[1] - h[1];
            if (std::hypot(dx, dy) >= 0.001f)
                view_modes::VIEW_YAW_TARGET = view_modes::wrap_degrees(std::atan2(-dx, -dy) * 180.0f / 3.14159265f);
        }
    }
    (void)v;
    if (!view_modes::tilt_view()) return;
    const float seconds = float(std::max<int64_t>(elapsed_ms, 0)) / 1000.0f;
    view_modes::VIEW_YAW =
        eased_yaw(view_modes::view_yaw(), view_modes::view_yaw_target(), seconds, view_modes::auto_turn_on());
    if (std::isnan(view_modes::VIEW_YAW_TARGET)) view_modes::VIEW_YAW_TARGET = view_modes::view_yaw_target();
}

void tilt_and_turn_keys(bool dialog_open, int32_t turn_count) {
    if (!view_modes::tilt_view() || dialog_open) return;
    using shell::Key;
    if (!view_modes::first_person()) {
        if (widgets::key(uint16_t(Key::PageUp)))
            view_modes::VIEW_PITCH = std::clamp(view_modes::view_pitch() - 5, 35.0f, 75.0f);
        if (widgets::key(uint16_t(Key::PageDown)))
            view_modes::VIEW_PITCH = std::clamp(view_modes::view_pitch() + 5, 35.0f, 75.0f);
    }
    float turn = 0;
    if (widgets::key(uint16_t('Q'))) turn -= 45;
    if (widgets::key(uint16_t('E'))) turn += 45;
    turn += float(turn_count) * 45;
    if (turn != 0) {
        view_modes::VIEW_YAW_TARGET = view_modes::wrap_degrees(view_modes::view_yaw_target() + turn);
        MANUAL_TURN = true;
    }
}

std::optional<Compass> place_compass(const Camera& c, std::span<const Rect> avoid, float sw, float sh) {
    if (!c.view) return std::nullopt;
    if (!(std::fabs(view_modes::wrap_degrees(view_modes::view_yaw())) > 0.001f ||
          std::fabs(view_modes::wrap_degrees(view_modes::view_yaw_target())) > 0.001f))
        return std::nullopt;
    const float size = display::DP > 0 ? display::DP * 48 : chrome::k() * 40;
    const float margin = 0.2f * size;
    const Rect b = bar_rect();
    const Vec2 spots[] = {{b.x + b.w + margin, b.y + (b.h - size) / 2},
                          {b.x - margin - size, b.y + (b.h - size) / 2},
                          {b.x + b.w - size, b.y - margin - size},
                          {b.x, b.y - margin - size},
                          {sw - margin - size, margin}};
    for (const Vec2& p : spots) {
        if (p.x < 0 || p.y < 0 || p.x + size > sw || p.y + size > sh) continue;
        const bool covered = std::any_of(avoid.begin(), avoid.end(), [&](const Rect& r) {
            return p.x < r.x + r.w && r.x < p.x + size && p.y < r.y + r.h && r.y < p.y + size;
        });
        if (covered) continue;
        Compass cp;
        cp.square = {p.x, p.y, size, size};
        const mapped::Point ptr = frame_input::pointer();
        cp.hovered = ptr.x >= p.x && ptr.x < p.x + size && ptr.y >= p.y && ptr.y < p.y + size;
        return cp;
    }
    return std::nullopt;
}

void draw_compass(const Compass& cp, const Camera& c) {
    const float r = cp.square.w / 2;
    const Vec2 m{cp.square.x + r, cp.square.y + r};
    widgets::circle(m.x, m.y, r, {0.05f, 0.06f, 0.08f, 0.85f});
    widgets::ring(m.x, m.y, r - 1, r - 1, 40, 1.5f, {0.8f, 0.8f, 0.84f, 1});
    if (!c.view) return;
    const auto north = view25::north_on_screen(*c.view, c.area);
    if (north) {
        const Vec2 d = *north, side{-d.y, d.x};
        const Vec2 bl{m.x + side.x * 0.22f * r, m.y + side.y * 0.22f * r};
        const Vec2 br{m.x - side.x * 0.22f * r, m.y - side.y * 0.22f * r};
        widgets::triangle({m.x + d.x * 0.74f * r, m.y + d.y * 0.74f * r}, bl, br, {0.85f, 0.22f, 0.2f, 1});
        widgets::triangle({m.x - d.x * 0.74f * r, m.y - d.y * 0.74f * r}, br, bl, {0.9f, 0.9f, 0.92f, 1});
    }
    widgets::circle(m.x, m.y, 0.1f * r, {0.9f, 0.9f, 0.92f, 1});
}

bool right_drag(const rules::playthrough::Game& g, MapView& v, const Camera& c, bool over_interface, bool blocked) {
    widgets::PressFrame pf;
    if (v.drag_state == DRAG_NONE) {
        // A press left over from before (the screen changed under it) is none.
        v.drag_press = {};
        if (over_interface || v.centre_glide || !v.shows.empty() || !g.path.empty()) return false;
        // The viewport, its edges included, but not the game bar: the map
        // beside the bar drags as the rest does.
        const Rect vp = c.viewport, bar = bar_rect();
        const mapped::Point p = frame_input::pointer();
        if (bar.h > 0 && p.x >= bar.x && p.x <= bar.x + bar.w && p.y >= bar.y && p.y <= bar.y + bar.h) return false;
        pf = widgets::follow_press(v.drag_press, {vp.x, vp.y, vp.w + 1, vp.h + 1}, 4, 2);
        if (!pf.began) return false;
        v.drag_start = {pf.start.x, pf.start.y};
        // The view as the player sees it, held on the map's edge: the asked-for
        // centre may lie past it, and a drag from there would first spend the
        // distance the clamp hides.
        v.drag_centre = c.focus();
        v.drag_state = DRAG_PRESSED;
    } else {
        pf = widgets::follow_press(v.drag_press, {}, 4, 2);
    }
    if (blocked) {
        v.drag_state = DRAG_NONE;
        v.drag_press = {};
        return false;
    }
    if (pf.dragging) {
        const float dx = pf.at.x - v.drag_start.x, dy = pf.at.y - v.drag_start.y;
        const Camera at = Camera::looking_in(g, map_area(), v.zoom, v.drag_centre);
        Vec2 off{dx / at.scale, dy / at.scale};
        if (at.view)
            off = at.view->ground_of_screen(dx / at.scale,
                                            dy / (at.scale * std::sin(at.view->pitch * 3.14159265f / 180)));
        const Camera moved =
            Camera::looking_in(g, map_area(), v.zoom, {v.drag_centre[0] - off.x, v.drag_centre[1] - off.y});
        v.free_centre = moved.focus();
        v.drag_state = DRAG_MOVING;
        cursor::SYSTEM.slot() = uint8_t(shell::SystemCursor::Hand);
    }
    if (pf.held) return false;
    // Let go (or the press was lost): a press that never moved is a right click.
    const bool click = v.drag_state == DRAG_PRESSED;
    v.drag_state = DRAG_NONE;
    return click;
}

}  // namespace ui::world_view
