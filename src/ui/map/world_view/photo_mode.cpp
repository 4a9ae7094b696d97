#include "ui/map/world_view/photo_mode.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/map/crt/pass.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/frame.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/toasts.hpp"

namespace ui::world_view {

namespace {

using shell::Key;

bool held(Key k) { return !frame_input::HELD.slot() && frame_input::is_key_down(uint16_t(k)); }
bool pressed(Key k) { return widgets::key(uint16_t(k)); }

bool inside(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// The press the photo drag follows; the drag itself is the mode's.
inline constinit local::Local<widgets::Press> PHOTO_PRESS{[] { return widgets::Press(); }};

}  // namespace

float photo_min_zoom(const rules::playthrough::Game& g, Rect area) {
    const auto& m = g.world.tiles();
    const float s = scale_for(1);
    const float W1 = float(m.width) * s, H1 = float(m.height) * row_pitch(m.grid == rules::map::Grid::Square) * s;
    float inner = 0.2f;
    if (W1 > 0 && H1 > 0 && area.w > 0 && area.h > 0 && std::isfinite(W1 * H1 * area.w * area.h))
        inner = std::min({area.w / W1, area.h / H1, 0.4f});
    return std::max(0.5f * std::max(inner, 0.01f), 0.01f);
}

bool photo_frame(rules::playthrough::Game& g, qm_art::QmArt* art, MapView& v, bool dialogs_queued) {
    photo::Mode& m = photo::MODE.slot();
    const bool request = std::exchange(photo::REQUEST.slot(), false);
    const bool blocked = widgets::BLOCKED.slot();
    const bool photo_key = widgets::key(keymap::key_for(keymap::Action::Photo));
    bool started = false;
    // 1. Starting: the view is detached where the camera looks.
    if (!m.on && (request || (!dialogs_queued && !blocked && photo_key))) {
        const Camera cam = Camera::looking_in(g, map_area(), v.zoom, camera_centre(g, v));
        const bool detached = v.free_centre.has_value();
        const MapPoint kept = v.free_centre.value_or(MapPoint{0, 0});
        v.free_centre = cam.focus();
        const float p = view_modes::view_pitch();
        const float pitch = std::isnan(p) ? 8.0f : std::clamp(p, 8.0f, 89.9f);
        photo::Mode fresh;
        fresh.on = true;
        fresh.detached = detached;
        fresh.centre_x = kept[0], fresh.centre_y = kept[1];
        fresh.pitch = pitch, fresh.yaw = view_modes::wrap_degrees(view_modes::view_yaw()), fresh.zoom = v.zoom;
        photo::snapshot_start(fresh);
        m = fresh;
        started = true;
    }
    if (!m.on) return false;
    const shell::Size screen = widgets::screen_size();
    const float SW = float(screen.w), SH = float(screen.h);
    const float dp = display::DP;
    const bool phone = dp > 0;
    const photo::Layout layout = photo::layout(phone, SW, SH, dp, chrome::k(), display::safe_area().bottom);
    const photo::ButtonStates buttons = m.strip ? photo::states(layout) : photo::ButtonStates{};
    const bool esc = pressed(Key::Escape);
    // 2. Leaving puts the map view's centre back.
    if ((esc && m.strip) || buttons.clicked[photo::EXIT] || (!started && photo_key)) {
        m.on = false;
        if (m.detached) v.free_centre = MapPoint{m.centre_x, m.centre_y};
        else v.free_centre.reset();
        // The key or click that left photo mode does nothing more on the map
        // this frame (Escape there opens the game menu).
        frame_input::SWALLOWED.slot() = true;
        return false;
    }
    // 3. Drags: the left button pans, the right one turns and tilts.
    const mapped::Point ptr = frame_input::pointer();
    Vec2 pan_d{}, rot_d{};
    bool tap = false;
    photo::Drag& d = m.drag;
    const bool over_strip = m.strip && inside(layout.strip, ptr.x, ptr.y);
    widgets::Press& press = PHOTO_PRESS.slot();
    widgets::PressFrame pf;
    if (d.state == photo::DRAG_NONE) {
        press = {};
        if (!blocked && !over_strip) {
            const Rect everywhere{0, 0, SW, SH};
            pf = widgets::follow_press(press, everywhere, 4, 0);
            if (!pf.began) pf = widgets::follow_press(press, everywhere, 4, 2);
            if (pf.began) d = {ptr.x, ptr.y, ptr.x, ptr.y, press.button == 2, photo::DRAG_PRESSED};
        }
    } else {
        pf = widgets::follow_press(press, {}, 4, d.rotate ? 2 : 0);
    }
    if (d.state != photo::DRAG_NONE) {
        if (d.state == photo::DRAG_PRESSED && pf.dragging) d.state = photo::DRAG_MOVING;
        if (d.state == photo::DRAG_MOVING) {
            const Vec2 delta{ptr.x - d.last_x, ptr.y - d.last_y};
            (d.rotate ? rot_d : pan_d) = delta;
            d.last_x = ptr.x, d.last_y = ptr.y;
        }
        // Let go (or the press was lost): a pan press that never moved is a tap.
        if (!pf.held) {
            tap = !d.rotate && d.state == photo::DRAG_PRESSED;
            d.state = photo::DRAG_NONE;
        }
    }
    // 4. Keys, held.
    const float dt = std::clamp(map_frame_time(), 0.0f, 0.1f);
    const float turn = (float(held(Key::E)) - float(held(Key::Q))) * 90 * dt;
    const float tilt = (float(held(Key::PageDown)) - float(held(Key::PageUp))) * 40 * dt;
    const Vec2 keys{(float(held(Key::Right)) - float(held(Key::Left))) * 600 * dt,
                    (float(held(Key::Down)) - float(held(Key::Up))) * 600 * dt};
    // 5. Zoom steps.
    float steps = 0;
    if (!blocked && !frame_input::HELD.slot()) steps += frame_input::mouse_wheel().y;
    if (pressed(Key::Equal) || pressed(Key::KpAdd)) steps += 1;
    if (pressed(Key::Minus) || pressed(Key::KpSubtract)) steps -= 1;
    const Rect area = map_area();
    const float mz = photo_min_zoom(g, area);
    // 6. A shot.
    const bool shot = buttons.clicked[photo::SHOT] || pressed(Key::Space) || pressed(Key::Enter) || m.pending_shot;
    m.pending_shot = false;
    // 7. The strip next frame.
    m.strip = (m.strip && !buttons.clicked[photo::HIDE]) || (!m.strip && (esc || tap));
    // 8. The pose: fingers twist it round and tilt it with a two-finger drag.
    const float twist = frame_input::twist() * 180 / 3.14159265f;
    m.yaw = view_modes::wrap_degrees(m.yaw + turn + rot_d.x * 0.4f + twist);
    const float pitch = m.pitch + tilt + rot_d.y * 0.25f + frame_input::two_finger_pan().y * 0.25f;
    m.pitch = std::isnan(pitch) ? 8.0f : std::clamp(pitch, 8.0f, 89.9f);
    const float zoom = m.zoom * std::pow(1.1f, steps);
    m.zoom = std::isfinite(zoom) ? std::clamp(zoom, mz, 8.0f) : std::clamp(std::max(mz, 1.0f), mz, 8.0f);
    v.zoom = m.zoom;
    // 9. Panning moves the centre on the ground, a finger's quick drag too.
    const mapped::Point finger = frame_input::map_pan();
    const Vec2 move{pan_d.x + finger.x - keys.x, pan_d.y + finger.y - keys.y};
    if (move.x != 0 || move.y != 0) {
        const Camera cam = Camera::looking_in(g, area, v.zoom, camera_centre(g, v));
        MapPoint c = cam.focus();
        if (cam.flat()) {
            c = {c[0] - move.x / cam.scale, c[1] - move.y / cam.scale};
        } else {
            const float pr = m.pitch * 3.14159265f / 180, yr = m.yaw * 3.14159265f / 180;
            const float dx = move.x / cam.scale, dy = move.y / (cam.scale * std::sin(pr));
            const float x2 = dx * std::cos(yr) + dy * std::sin(yr), y2 = dy * std::cos(yr) - dx * std::sin(yr);
            c = {c[0] - x2, c[1] - y2};
        }
        v.free_centre = Camera::looking_in(g, area, v.zoom, c).focus();
    }
    // 10. The map.
    frame_input::swipe_area(0, 0, SW, SH, mapped::SwipeKind::Pan, 0);
    if (m.strip)
        frame_input::swipe_area(layout.strip.x, layout.strip.y, layout.strip.w, layout.strip.h,
                                mapped::SwipeKind::DragSource, 0);
    shell::Gpu* gpu = shell::active() ? &shell::active()->gpu() : nullptr;
    if (gpu) gpu->clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
    WorldDraw req;
    req.game = &g;
    req.art = art;
    req.camera = Camera::looking_in(g, area, v.zoom, camera_centre(g, v));
    req.view_clock = v.view_clock;
    req.timed = true;
    stage(Stage::world, [&] { draw_world_scaled(req); });
    // 11. The shot: the map as drawn, without the strip or the toasts.
    const double now = map_now();
    if (shot && gpu) {
        // The effect's target holds the map without the effect; else the window.
        std::optional<shell::Image> picture = crt::target_image();
        if (!picture) picture = gpu->read_screen();
        auto written = photo::save_shot(*picture);
        if (written) {
            const std::filesystem::path& path = written.value();
            push_toast(v, i18n::fill(i18n::tr("Shot saved: {file}"), {{"file", path.filename().string()}}), now);
            // Where the shot went, in a desktop window: a density of 1 on a
            // wide screen is one.
            if (!display::phone_form(dp, SW, SH))
                push_toast(
                    v, i18n::fill(i18n::tr("Photos folder: {folder}"), {{"folder", path.parent_path().string()}}), now);
        } else {
            push_toast(v, i18n::fill(i18n::tr("The shot was not saved: {error}"), {{"error", written.error()}}), now);
        }
    }
    // 12. The strip, the cursor and the toasts.
    const photo::ButtonStates shown = m.strip ? photo::states(layout) : photo::ButtonStates{};
    if (m.strip) photo::draw_strip(layout, shown, phone, dp);
    const bool over_button = m.strip &&
                             std::any_of(shown.hovered.begin(), shown.hovered.end(), [](bool b) { return b; });
    // The drawn cursor on the strip's buttons and for touchpad mode's pointer;
    // over the map a mouse is the system's own pointer.
    if (over_button || touchpad::enabled()) cursor::WANT.slot() = 0;
    else cursor::SYSTEM.slot() = uint8_t(shell::SystemCursor::Arrow);
    const float bottom = (m.strip ? layout.strip.y : SH) - chrome::k() * (m.strip ? 8 : 14);
    // Compact under a density override, at its size.
    draw_toasts(v.toasts, phone, now, bottom, dp * 16);
    return true;
}

}  // namespace ui::world_view
