#include "ui/map/world_view/camera.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::world_view {

namespace {

constexpr float TAN_17_5 = 0.31529880f;

shell::Size window_size() {
    const frame_state::Screen s = frame_state::SCREEN.slot();
    if (s.width > 0 && s.height > 0) return {uint32_t(s.width), uint32_t(s.height)};
    if (shell::Shell* sh = shell::active()) return sh->screen_size();
    return {1280, 800};
}

float k_now() { return display::SCALE > 0 ? display::SCALE : chrome::fit_k(); }

// How far the plain tilted view's ground reaches round its target, in cells:
// left, up, right, down.
std::array<float, 4> tilt_margins(const view25::TiltCamera& probe, Rect area) {
    auto at = [&](float sx, float sy) { return probe.pick(area, sx, sy); };
    const float mx = area.x + area.w / 2, my = area.y + area.h / 2;
    const auto l = at(area.x, my), r = at(area.x + area.w, my);
    const auto t = at(mx, area.y), b = at(mx, area.y + area.h);
    const Vec2 L = l.value_or(Vec2{0, 0}), R = r.value_or(Vec2{0, 0});
    const float yaw = probe.yaw * 3.14159265f / 180.0f;
    const Vec2 f{-std::sin(yaw), -std::cos(yaw)};
    const float w = std::hypot(R.x - L.x, R.y - L.y) / 2;
    const float ahead = t ? std::max(t->x * f.x + t->y * f.y, 0.0f) : 240.0f;
    const float behind = b ? std::max(-(b->x * f.x + b->y * f.y), 0.0f) : 0.0f;
    const Vec2 side{-f.y, f.x};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (float s : {-w, w})
        for (float a : {-behind, ahead}) {
            const float x = side.x * s + f.x * a, y = side.y * s + f.y * a;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return {-x0, -y0, x1, y1};
}

// The ground bent round the eye by the horizon mode, its horizon not yet measured.
view25::Bend eyes_bend(const view25::CameraTune& tune, view25::Vec2 at, float yaw, view25::FarGround style) {
    view25::Bend b;
    b.centre = at;
    b.yaw = yaw;
    b.flat = std::max(tune.flat, 0.0f);
    switch (style) {
        case view25::FarGround::Up:
            b.radius = std::max(24 / tune.strength, 0.01f);
            b.angle = 78;
            break;
        case view25::FarGround::Down:
            b.radius = std::max(60 / tune.strength, 0.01f);
            b.angle = -60;
            break;
        case view25::FarGround::Globe:
            b.radius = std::max(view25::globe_radius().value_or(150.0f) / tune.strength, 0.01f);
            b.angle = -89;
            b.globe = true;
            break;
    }
    return b;
}

// A trailer tune's own bend of the ground round `at`, by `angle` degrees.
view25::Bend tune_bend(const view25::TrailerCam& tune, view25::Vec2 at, float yaw, float angle) {
    view25::Bend b;
    b.centre = at;
    b.yaw = yaw;
    b.flat = std::max(tune.flat, 0.0f);
    b.radius = std::max(tune.radius, 0.01f);
    b.angle = angle;
    return b;
}

// The eyes view standing at `at`: the player's first-person tune and horizon
// setting, or, under a trailer tune, the tune's own values and bend.
view25::TiltCamera eyes_camera(MapPoint at, const std::optional<view25::TrailerCam>& tune, float yaw, float half_h,
                               float s) {
    const view25::CameraTune first = view_modes::tunes().first;
    view25::TiltCamera t;
    const float height = tune ? tune->fixed : first.height;
    const shell::Vec3 eye{at[0], std::max(height, 0.0f), at[1]};
    t.fixed_eye = eye;
    t.target = {at[0], at[1]};
    t.pitch = std::clamp(tune ? tune->pitch.value_or(2.0f) : first.pitch, -30.0f, 89.9f);
    t.fov = std::clamp(tune ? tune->fov.value_or(55.0f) : first.fov, 5.0f, 120.0f);
    t.yaw = tune ? tune->yaw.value_or(yaw) : yaw;
    t.distance = half_h / (s * std::tan(t.fov * 3.14159265f / 360.0f));
    if (!tune) {
        t.bend = eyes_bend(first, t.target, t.yaw, view25::FarGround(view_modes::far_ground())).with_horizon(eye);
    } else if (tune->bend > 0) {
        const float angle = std::clamp(tune->down ? -tune->bend : tune->bend, -89.0f, 89.0f);
        t.bend = tune_bend(*tune, t.target, t.yaw, angle).with_horizon(eye);
    }
    return t;
}

}  // namespace

float scale_for(float zoom) { return zoom * 32.0f * k_now() * 0.9375f; }

float bar_height_now() {
    if (photo::active() || interface_hidden()) return 0;
    return std::round(80.0f * chrome::bar_k());
}

Rect map_area() {
    if (const auto& watched = WATCH_AREA.slot()) return *watched;
    const shell::Size s = window_size();
    const float w = float(s.w), h = float(s.h);
    return {0, 0, std::max(w, 0.0f), std::max(h - bar_height_now(), 0.0f)};
}

Rect bar_rect() {
    const shell::Size s = window_size();
    if (bar_height_now() <= 0) return {0, float(s.h), float(s.w), 0};
    return game_bar::bar_rect();
}

MapPoint hero_display_pos(const rules::playthrough::Game& g) {
    if (g.hero_glide && g.hero_glide->to == g.pos && g.since_step < 0.15f) {
        const float t = std::clamp(g.since_step / 0.15f, 0.0f, 1.0f);
        const auto& a = g.hero_glide->from;
        const auto& b = g.hero_glide->to;
        return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
    }
    return g.pos;
}

Camera Camera::looking_in(const rules::playthrough::Game& game, Rect area, float zoom, MapPoint centre) {
    const rules::map::TileMap& m = game.world.tiles();
    Camera c;
    c.second_layout = m.grid == rules::map::Grid::Square;
    c.area = area;
    c.scale = scale_for(zoom);
    // An upright phone's fit factor follows its narrow width, which leaves a
    // small map short of the view with black below it: there the scale grows
    // until the map covers the view's height and width, by at most 2.5 times
    // (a map of a few cells stays small rather than a few huge cells).
    if (display::DP > 0 && area.h > area.w && m.width > 0 && m.height > 0) {
        const float cover = std::max(area.h / (float(m.height) * row_pitch(c.second_layout)), area.w / float(m.width));
        c.scale = std::max(c.scale, std::min(cover, 2.5f * c.scale));
    }
    const float s = c.scale, p = row_pitch(c.second_layout);
    const float W = float(m.width) * s, H = float(m.height) * p * s;
    const Vec2 half{area.w / 2, area.h / 2};
    const bool photo_on = photo::active();
    const bool tilt = view_modes::tilt_view() || photo_on;
    const bool sized = area.w >= 1 && area.h >= 1;
    std::array<float, 4> margin{half.x, half.y, half.x, half.y};
    const float pitch = std::clamp(view_modes::view_pitch(), 5.0f, 89.9f);
    const float yaw = view_modes::view_yaw();
    const std::optional<view25::TrailerCam> tune = view_modes::trailer();
    if (sized && tilt && !photo_on && !view_modes::eyes_view() && !view_modes::first_person() && !tune) {
        view25::TiltCamera probe;
        probe.target = {0, 0};
        probe.distance = half.y / (s * TAN_17_5);
        probe.pitch = pitch;
        probe.yaw = yaw;
        probe.fov = 35;
        const auto cells = tilt_margins(probe, area);
        for (size_t i = 0; i < 4; ++i) margin[i] = cells[i] * s;
    }
    Vec2 cp{centre[0] * s + 0.5f * s, centre[1] * s + p * 0.5f * s};
    if (view_modes::EXTEND_EDGE) {
        if (W <= margin[0] + margin[2]) cp.x = W / 2;
        else cp.x = std::clamp(cp.x, margin[0] - 7 * s, W - margin[2] + 7 * s);
        if (H <= margin[1] + margin[3]) cp.y = H / 2;
        else cp.y = std::clamp(cp.y, margin[1] - 7 * p * s, H - margin[3] + 7 * p * s);
    } else {
        cp.x = std::clamp(cp.x, margin[0], std::max(W - margin[2], margin[0]));
        cp.y = std::clamp(cp.y, margin[1], std::max(H - margin[3], margin[1]));
    }
    c.viewport = {area.x, area.y, area.w, area.h + bar_height_now()};
    c.origin = {cp.x - half.x - 0.5f * s, cp.y - half.y - p * 0.5f * s};
    if (sized && tilt) {
        const MapPoint f = c.focus();
        view25::TiltCamera t;
        if (photo_on) {
            const auto& ph = photo::MODE.slot();
            t.target = {f[0], f[1]};
            t.distance = half.y / (s * TAN_17_5);
            t.pitch = std::clamp(ph.pitch, 5.0f, 89.9f);
            t.yaw = ph.yaw;
            t.fov = 35;
        } else if (view_modes::eyes_view()) {
            // A trailer's eye stands where its camera is, the player's at the hero.
            const MapPoint at = trailer::running() ? trailer::target().value_or(centre) : hero_display_pos(game);
            t = eyes_camera(at, tune, yaw, half.y, s);
        } else if (tune) {
            // The trailer camera's tune, over the plain tilted view's values;
            // the recorder's own point is looked at as it stands.
            const auto aim = trailer::target();
            t.target = aim ? decltype(t.target){(*aim)[0], (*aim)[1]} : decltype(t.target){f[0], f[1]};
            t.pitch = std::clamp(tune->pitch.value_or(view_modes::view_pitch()), 5.0f, 89.9f);
            t.yaw = tune->yaw.value_or(yaw);
            t.fov = std::clamp(tune->fov.value_or(35.0f), 5.0f, 120.0f);
            const float fit = half.y / (s * std::tan(t.fov * 3.14159265f / 360.0f));
            t.distance = tune->dist ? *tune->dist : tune->extra ? *tune->extra * fit : fit;
            trailer::FITTED.slot() = t.distance;
            if (tune->bend > 0) t.bend = tune_bend(*tune, t.target, t.yaw, std::min(tune->bend, 89.0f));
        } else if (view_modes::first_person()) {
            t = view25::TiltCamera::first_person(area, view25::FarGround(view_modes::far_ground()),
                                                 view_modes::tunes().third, f[0], f[1], s, yaw);
        } else {
            t.target = {f[0], f[1]};
            t.distance = half.y / (s * TAN_17_5);
            t.pitch = pitch;
            t.yaw = yaw;
            t.fov = 35;
        }
        if (t.usable(area)) {
            c.view = t;
            c.ground = t.ground_footprint(area, c.viewport);
        }
    }
    return c;
}

MapPoint Camera::focus() const { return {(origin.x + area.w / 2) / scale, (origin.y + area.h / 2) / scale}; }

Vec2 Camera::screen_at(MapPoint p) const {
    if (!view) return flat_at(p);
    const shell::Vec3 g = view->bend ? view->bend->point(p[0], p[1]) : shell::Vec3{p[0], 0, p[1]};
    const shell::Vec4 q = view->view_proj(area) * shell::Vec4{g.x, g.y, g.z, 1};
    if (!(q.w > 0)) return {-100000, -100000};
    const float nx = q.x / q.w, ny = q.y / q.w;
    return {area.x + (nx + 1) / 2 * area.w, area.y + (1 - ny) / 2 * area.h};
}

std::optional<CellXY> Camera::tile_at_screen(Vec2 p) const {
    if (p.x < area.x || p.y < area.y || p.x > area.x + area.w || p.y > area.y + area.h) return std::nullopt;
    const Rect bar = bar_rect();
    if (bar.h > 0 && p.x >= bar.x && p.x < bar.x + bar.w && p.y >= bar.y && p.y < bar.y + bar.h) return std::nullopt;
    float mx, my;
    if (!view) {
        mx = (p.x - area.x + origin.x) / scale;
        my = (p.y - area.y + origin.y) / scale;
    } else {
        const auto g = view->pick(area, p.x, p.y);
        if (!g || !std::isfinite(g->x) || !std::isfinite(g->y)) return std::nullopt;
        mx = g->x, my = g->y;
    }
    const auto cell = rules::map::tile_at(second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex, mx, my);
    return CellXY{cell.first, cell.second};
}

std::optional<CellXY> Camera::tile_under_mouse() const {
    const mapped::Point p = frame_input::pointer();
    return tile_at_screen({p.x, p.y});
}

float device_scale() {
    // A screen of no size was not recorded this frame (the frame loop did not run).
    const frame_state::Screen& f = frame_state::SCREEN.slot();
    if (f.width > 0 && f.height > 0 && std::isnormal(f.scale) && f.scale > 0) return f.scale;
    if (shell::Shell* sh = shell::active()) {
        const float d = sh->dpi_scale();
        if (std::isnormal(d) && d > 0) return d;
    }
    return 1;
}

float picture_scale() { return device_scale() * sharp::RASTER.slot(); }

Camera Camera::snapped() const {
    const float s = picture_scale();
    if (view || !std::isnormal(s) || s <= 0) return *this;
    Camera c = *this;
    c.origin = {std::round(origin.x * s) / s, std::round(origin.y * s) / s};
    return c;
}

shell::Mat4 view_model(const Camera& c, Rect area) {
    const shell::Size sc = window_size();
    const float SW = float(sc.w), SH = float(sc.h);
    // Clip space of the view into the area's part of the screen.
    const shell::Mat4 v = render_cache::viewport_into_screen(area, sc);
    const shell::Mat4 vp = c.view->view_proj(area);
    // The screen's 2D camera maps (x, y) to ((2x / SW - 1), (1 - 2y / SH)): undo it.
    shell::Mat4 inv;
    inv.m = {SW / 2, 0, 0, 0, 0, -SH / 2, 0, 0, 0, 0, 1, 0, SW / 2, SH / 2, 0, 1};
    return inv * v * vp;
}

shell::Mat4 ground_model(const Camera& c, Rect area, float lift) {
    // Flat drawing point (x, y) to the ground point ((x + ox) / s, lift, (y + oy) / s).
    shell::Mat4 g;
    g.m = {1 / c.scale,
           0,
           0,
           0,
           0,
           0,
           1 / c.scale,
           0,
           0,
           0,
           0,
           0,
           (c.origin.x - c.area.x) / c.scale,
           lift,
           (c.origin.y - c.area.y) / c.scale,
           1};
    return view_model(c, area) * g;
}

}  // namespace ui::world_view
