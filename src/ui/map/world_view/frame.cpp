#include "ui/map/world_view/frame.hpp"
#include "ui/map/world_view/effects.hpp"

#include <algorithm>
#include <cmath>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "game/rules/clock/clock.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/commands.hpp"
#include "ui/map/world_view/controls.hpp"
#include "ui/map/world_view/debug_overlay.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/map/world_view/fight_notices.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/map/world_view/hover.hpp"
#include "ui/map/world_view/known_place.hpp"
#include "ui/map/world_view/minimap_draw.hpp"
#include "ui/map/world_view/photo_mode.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/scroll.hpp"
#include "ui/map/world_view/toasts.hpp"
#include "ui/map/world_view/tooltips.hpp"

namespace ui::world_view {

namespace {

using keymap::Action;

bool action_key(Action a) { return widgets::key(keymap::key_for(a)); }

// The previous frame's view, for the idle decision.
struct IdleKey {
    float zoom = 0;
    int32_t step = 0;
    float cx = 0, cy = 0, px = 0, py = 0, pitch = 0, yaw = 0, target = 0;
    bool operator==(const IdleKey&) const = default;
};
inline constinit local::Local<std::optional<IdleKey>> IDLE_KEY{[] { return std::optional<IdleKey>(); }};

bool same_bits(const IdleKey& a, const IdleKey& b) {
    auto eq = [](float x, float y) { return std::isnan(x) ? std::isnan(y) : x == y; };
    return eq(a.zoom, b.zoom) && a.step == b.step && eq(a.cx, b.cx) && eq(a.cy, b.cy) && eq(a.px, b.px) &&
           eq(a.py, b.py) && eq(a.pitch, b.pitch) && eq(a.yaw, b.yaw) && eq(a.target, b.target);
}

// A spell's picture without the install: rings spread from the target and
// fade over the picture's time, gold on the hero's army, red on another.
void spell_rings(Vec2 at, float scale, float phase, bool on_other) {
    const float t = std::clamp(phase, 0.0f, 1.0f);
    const shell::Color c = on_other ? shell::Color{1.0f, 0.33f, 0.25f, 1} : shell::Color{1.0f, 0.85f, 0.4f, 1};
    for (const float lag : {0.0f, 0.35f}) {
        const float u = std::clamp((t - lag) / (1 - lag), 0.0f, 1.0f);
        if (u <= 0) continue;
        const float r = scale * (0.3f + 1.2f * u);
        widgets::ring(at.x, at.y, r, r, widgets::fan_segments(r), std::max(2.0f, scale / 10), {c.r, c.g, c.b, 1 - u});
    }
}

void take_shows(rules::playthrough::Game& g, MapView& v) {
    std::vector<rules::playthrough::Shown> list = std::move(g.revealed);
    g.revealed.clear();
    for (const auto& s : list) {
        auto sh = Showing::make(g, s);
        if (!sh) break;
        v.shows.push_back(std::move(*sh));
    }
}

float smooth(float t) { return t * t * (3 - 2 * t); }

MapPoint lerp(MapPoint a, MapPoint b, float s) { return {a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s}; }

void choreography(rules::playthrough::Game& g, MapView& v, const Camera& cam, const std::deque<dialog::Dialog>& dialogs,
                  double now) {
    if (!v.return_glide && !v.shows.empty()) {
        Showing& s = v.shows.front();
        if (waits_for_window(dialogs, s)) return;
        if (!s.start) s.start = v.view_clock, s.from = cam.focus();
        const float t = std::clamp(float((v.view_clock - *s.start) / 0.8), 0.0f, 1.0f);
        v.free_centre = lerp(*s.from, s.target, smooth(t));
        if (v.view_clock - *s.start > 2.0) {
            v.shows.pop_front();
            if (v.shows.empty() || waits_for_window(dialogs, v.shows.front()))
                v.return_glide = Glide{v.view_clock, *v.free_centre};
        }
        return;
    }
    if (v.return_glide) {
        const float t = std::clamp(float((v.view_clock - v.return_glide->start) / 0.8), 0.0f, 1.0f);
        v.free_centre = lerp(v.return_glide->from, hero_display_pos(g), smooth(t));
        if (t >= 1) v.return_glide.reset(), v.free_centre.reset();
        return;
    }
    auto& queued = SPELL_FX.slot();
    for (auto& fx : queued) v.spell_fx.push_back(std::move(fx));
    queued.clear();
    if (v.spell_fx.empty()) return;
    SpellFx& fx = v.spell_fx.front();
    if (fx.kind == SpellFx::Mark) {
        std::optional<MapPoint> target;
        if (fx.at) {
            for (const auto& a : g.world.armies)
                if (a.uid == *fx.at) target = g.army_display_pos(a);
        } else {
            target = hero_display_pos(g);
        }
        if (!target) {
            v.spell_fx.pop_front();
            return;
        }
        const MapPoint c = camera_centre(g, v);
        if (!fx.start) {
            const float dx = (c[0] - (*target)[0]) * 32, dy = (c[1] - (*target)[1]) / cam.pitch_rows() * 22;
            const float d = std::max(std::fabs(dx), std::fabs(dy)) + 0.5f * std::min(std::fabs(dx), std::fabs(dy));
            if (d <= 300) {
                v.spell_fx.pop_front();
                return;
            }
            fx.start = now, fx.from = c;
        }
        const float f = std::clamp(float((now - *fx.start) / 0.9), 0.0f, 1.0f);
        v.free_centre = lerp(*fx.from, *target, (1 - std::cos(3.14159265f * f)) / 2);
        if (f >= 1) {
            if (!fx.at) v.free_centre.reset();
            v.spell_fx.pop_front();
        }
        return;
    }
    if (!fx.start) fx.start = now;
    double until = 0.8;
    if (fx.kind == SpellFx::Layers) {
        uint32_t longest = 0;
        for (const auto& l : fx.layers) longest = std::max(longest, l.delay + l.duration);
        until = double(longest) / 1000;
    }
    if (now - *fx.start >= until) v.spell_fx.pop_front();
}

}  // namespace

double map_now() {
    if (const auto& o = CLOCK_OVERRIDE.slot()) return o->now;
    return clock::now();
}

float map_frame_time() {
    if (const auto& o = CLOCK_OVERRIDE.slot()) return o->frame_time;
    return clock::frame_dt();
}

float view_step(float dt) { return std::clamp(std::isfinite(dt) ? dt : 0.0f, 0.0f, 0.033333335f); }

MapResult world_frame(rules::playthrough::Game& g, qm_art::QmArt* art, MapView& v, std::optional<std::string>& notice,
                      std::deque<dialog::Dialog>& dialogs) {
    shell::Gpu* gpu = shell::active() ? &shell::active()->gpu() : nullptr;
    // 1. The clear colour.
    if (gpu) gpu->clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
    const bool blocked = widgets::BLOCKED.slot();
    const bool hidden = interface_hidden();
    // 2. Meeting marks while the map is quiet.
    const bool quiet = dialogs.empty() && v.shows.empty() && !v.return_glide && v.spell_fx.empty() && g.held.empty() &&
                       g.held_revealed.empty() && g.revealed.empty() && !g.pause_pending();
    if (quiet) g.refresh_meeting_marks();
    // 4. Clocks.
    const double now = map_now();
    const int64_t now_ms = view_modes::saturate<int64_t>(std::trunc(now * 1000));
    const int64_t elapsed = v.last_frame_ms ? now_ms - *v.last_frame_ms : 0;
    v.last_frame_ms = now_ms;
    v.view_clock += view_step(map_frame_time());
    // 5. The keyboard's scroll pair.
    std::pair<int, int> keys{0, 0};
    if (!blocked && !frame_input::HELD.slot()) {
        using shell::Key;
        keys.first = int(frame_input::is_key_down(uint16_t(Key::Right))) -
                     int(frame_input::is_key_down(uint16_t(Key::Left)));
        keys.second = int(frame_input::is_key_down(uint16_t(Key::Down))) -
                      int(frame_input::is_key_down(uint16_t(Key::Up)));
    }
    // 6. Zoom.
    const Rect area = map_area();
    {
        ZoomInput z;
        z.fit = fit_zoom(g, area);
        z.home = view_modes::HOME_ZOOM;
        z.locked = view_modes::ZOOM_LOCKED;
        z.whole_map = view_modes::map_fit() || view_modes::BENCH_FIT;
        if (!blocked && !frame_input::HELD.slot()) z.wheel = widgets::wheel();
        using shell::Key;
        z.in = widgets::key(uint16_t('=')) || widgets::key(uint16_t(Key::KpAdd));
        z.out = widgets::key(uint16_t('-')) || widgets::key(uint16_t(Key::KpSubtract));
        z.reset = widgets::key(uint16_t('0'));
        apply_zoom(v, z);
    }
    // 7. Turn and tilt.
    turn_and_ease(g, v, elapsed);
    tilt_and_turn_keys(!dialogs.empty(), frame_input::turn_steps());
    // 8. Window toggles.
    if (action_key(Action::Minimap)) v.minimap_on = !v.minimap_on;
    if (action_key(Action::Debug)) v.debug_on = !v.debug_on;
    // 9. Show requests.
    take_shows(g, v);
    // 10. Skipping shows.
    if ((!v.shows.empty() || v.return_glide) && !blocked &&
        ((widgets::clicked() && hero_idle(g, v)) || action_key(Action::CentreHero))) {
        v.shows.clear();
        v.return_glide.reset();
        v.free_centre.reset();
    }
    // 11. Centre on the hero.
    if (!v.centre_glide && v.free_centre && action_key(Action::CentreHero)) {
        if (hero_idle(g, v)) v.centre_glide = Glide{now, *v.free_centre};
        else v.free_centre.reset();
    }
    if (v.centre_glide) {
        const double ms = std::max((now - v.centre_glide->start) * 1000, 0.0);
        const double p = std::min(ms, 900.0);
        const float s = float(std::round((1 - std::cos(p * 3.14159265358979 / 900)) * 900 * 0.5) / 900);
        v.free_centre = lerp(v.centre_glide->from, hero_display_pos(g), s);
        if (ms >= 900) v.centre_glide.reset(), v.free_centre.reset();
    }
    // 12. Scrolling and panning.
    if (dialogs.empty() && hero_idle(g, v) && v.drag_state == DRAG_NONE && v.shows.empty() && !v.return_glide &&
        v.spell_fx.empty()) {
        scroll(g, v, elapsed, keys, blocked, on_minimap_pointer(g, v.minimap_on, area));
        const mapped::Point d = frame_input::map_pan();
        pan(g, v, {d.x, d.y}, blocked);
    }
    // 13. Walking re-attaches the camera.
    if (v.shows.empty() && !g.path.empty()) v.free_centre.reset();
    // 14. The first camera.
    Camera cam = Camera::looking_in(g, area, v.zoom, camera_centre(g, v));
    // 15. Compass, swipe areas, the pointed cell.
    const shell::Size screen = widgets::screen_size();
    const std::vector<Rect> covered = minimap_cover(g, v.minimap_on, area);
    const auto compass = place_compass(cam, covered, float(screen.w), float(screen.h));
    Gates gates;
    gates.blocked = blocked;
    gates.over_minimap = (compass && compass->hovered) || on_minimap_pointer(g, v.minimap_on, area);
    if (compass && compass->hovered && widgets::clicked() && !blocked && dialogs.empty()) {
        view_modes::VIEW_YAW_TARGET = 0;
        MANUAL_TURN = true;
        frame_input::SWALLOWED.slot() = true;
    }
    if (dialogs.empty() && !blocked) {
        frame_input::swipe_area(area.x, area.y, area.w, area.h, mapped::SwipeKind::Pan, 0);
        // The strips beside the game bar pan the map too; the minimap drags its own view.
        const Rect bar = bar_rect();
        if (bar.h > 0 && bar.x > 0) frame_input::swipe_area(0, bar.y, bar.x, bar.h, mapped::SwipeKind::Pan, 0);
        const float right = float(screen.w) - (bar.x + bar.w);
        if (bar.h > 0 && right > 0)
            frame_input::swipe_area(bar.x + bar.w, bar.y, right, bar.h, mapped::SwipeKind::Pan, 0);
        if (v.minimap_on && !covered.empty()) {
            const Rect& o = covered.front();
            frame_input::swipe_area(o.x, o.y, o.w, o.h, mapped::SwipeKind::DragSource, 0);
        }
    }
    const std::optional<CellXY> pointed = pointed_tile(g, cam, gates.over_interface);
    // 16. Commands.
    const bool right_release = right_drag(g, v, cam, gates.over_interface, blocked);
    MapResult result = tap_commands(g, v, cam, tap_target(g, art, cam, pointed), gates, notice, dialogs, right_release);
    // 17. Events and the passing of time.
    LAST_TICK.slot().reset();
    std::vector<rules::playthrough::Event> events = g.drain_events();
    if (!blocked && events.empty() && !photo::active()) {
        const float seconds = std::min(std::max(map_frame_time(), 0.0f), 0.1f);
        // 8 ms of the world's work a frame; under the fixed clock the frame's
        // game time alone bounds it.
        budget::Allowance wall(8, budget::Allowance::ALL);
        const auto within = [&wall] { return wall.more(); };
        LAST_TICK.slot() = seconds;
        const rules::map::Cell before = g.tile();
        events = stage(Stage::tick, [&] { return g.tick_shown_within(within, seconds); });
        using frame_probe::Kind;
        frame_probe::set_kind(g.tile() != before ? Kind::WalkStep
                              : g.path.empty()   ? Kind::Idle
                                                 : Kind::Walk,
                              view_modes::tilt_view());
    }
    if (MapResult r = handle_events(g, std::move(events), notice, dialogs)) result = std::move(r);
    // 18. Fights between computer armies.
    take_fight_notices(g, notice, v, now);
    // 19. Show requests of the events.
    take_shows(g, v);
    // 20. The camera's glides to shows and spell effects.
    choreography(g, v, cam, dialogs, now);
    // 21. The current show's fade.
    if (v.current_show && v.current_show->start &&
        std::clamp((v.view_clock - *v.current_show->start - 0.8) / 1.2, 0.0, 1.0) >= 1)
        v.current_show.reset();
    // 22. The final camera.
    cam = Camera::looking_in(g, area, v.zoom, camera_centre(g, v));
    LAST_CAM.slot() = {v.zoom, v.free_centre};
    // 26. The map.
    WorldDraw req;
    req.game = &g;
    req.art = art;
    req.camera = cam;
    req.route_preview = v.route_preview ? &v.route_preview->cells : nullptr;
    req.spell = spell_draw(g, v, now);
    req.shows = &v.shows;
    req.current_show = &v.current_show;
    req.view_clock = v.view_clock;
    req.timed = true;
    // 24. The pick highlight.
    HighlightGates hg{blocked, hero_idle(g, v), gates.over_minimap, hidden};
    req.pick = pick_highlight(g, v, cam, pointed, hg, now);
    begin_effects(g, cam, art);
    stage(Stage::world, [&] { draw_world_scaled(req); });
    gpu_probe::report_submitted(Stage::flush);
    // 27. The overlays: the swords, the shows' rings, the wait keys, the game bar, the compass.
    // A trailer shot hiding the interface keeps only what answers keys.
    if (!hidden) {
        draw_swords(v, cam, now);
        // The shows' darkness lies in the fog picture; a show that uncovered
        // nothing rings its place instead. Only a started show draws one.
        if (v.current_show) draw_known_place(cam, *v.current_show, v.view_clock);
        for (const Showing& s : v.shows) draw_known_place(cam, s, v.view_clock);
    }
    // The picture of a spell effect over its army or the hero.
    if (!hidden && !v.spell_fx.empty() && v.spell_fx.front().kind == SpellFx::Picture && v.spell_fx.front().start) {
        const SpellFx& fx = v.spell_fx.front();
        std::optional<MapPoint> at;
        if (!fx.at) at = hero_display_pos(g);
        for (const auto& a : g.world.armies)
            if (fx.at && a.uid == *fx.at) at = a.pos;
        if (at && !fx.picture.empty()) {
            const Vec2 p = cam.screen_at(*at);
            const float phase = float((now - *fx.start) / 0.8);
            if (!chrome::effect(fx.picture, {1, 1, 1, 1}, p.x, p.y, cam.scale * 3, phase))
                spell_rings(p, cam.scale, phase, fx.at.has_value());
        }
    }
    // The planned route's travel time above its last cell.
    if (!hidden && v.route_preview && !v.route_preview->cells.empty()) {
        rules::playthrough::Game::Path route;
        for (const auto& c : v.route_preview->cells) route.push_back({c.first, c.second});
        const std::string label = rules::clock::duration_label(double(g.travel_minutes(route)));
        const float size = std::round(15 * chrome::k());
        const float w = widgets::measure(label, qm_font::native_size(qm_font::FACE.slot(), size)).width;
        const auto last = g.world.tiles().center(route.back()[0], route.back()[1]);
        const Vec2 p = cam.screen_at({last.first, last.second});
        widgets::shadow_text(label, {0.95f, 0.78f, 0.3f, 1}, p.x - w / 2, p.y - cam.scale * 14 / 32, size);
    }
    wait_keys(g, v, gates);
    const bool may_wait = !g.foe && hero_idle(g, v) && v.shows.empty() && !v.return_glide && v.spell_fx.empty();
    if (!hidden && v.debug_on && cam.flat()) draw_debug(g, cam);
    std::pair<uint8_t, uint8_t> bar{8, 3};
    if (!hidden) pan::unpanned([&] { bar = draw_bar(g, blocked, !g.foe, v.minimap_on, may_wait); });
    MapResult from_bar = bar_commands(g, v, bar, notice, gates, now);
    if (!result && from_bar) result = std::move(from_bar);
    if (!hidden && compass) draw_compass(*compass, cam);
    if (!hidden && v.minimap_on && !photo::active()) {
        if (const auto to = stage(Stage::minimap, [&] { return draw_minimap(g, art, cam); })) v.free_centre = *to;
        gpu_probe::point(Stage::gpu_minimap);
    }
    // 28. The busy latch.
    if (g.wait_ticks != 0 || g.reading) {
        v.busy_latch = true, v.cursor_kind = 3, v.hover_cell.reset();
    } else if ((!v.shows.empty() && v.shows.front().start) || v.centre_glide || v.return_glide || v.current_show ||
               !v.spell_fx.empty()) {
        v.busy_latch = true, v.cursor_kind = 3;
    } else {
        if (v.busy_latch) v.cursor_kind = 0;
        v.busy_latch = false;
    }
    // The hover and its cursor.
    if (!v.busy_latch) hover_step(g, v, cam, pointed, hg);
    // 29. The cursor wish.
    cursor::WANT.slot() = blocked ? 0 : hidden ? 7 : v.cursor_kind;
    // 30. Tooltips and the spell-aim hint.
    if (!photo::active()) {
        TipGates tg;
        tg.blocked = blocked;
        tg.dragging = v.drag_state == DRAG_MOVING;
        tg.hero_idle = hero_idle(g, v);
        tg.over_minimap = gates.over_minimap;
        tg.busy = v.cursor_kind == 3;
        tg.hidden = hidden;
        if (const auto want = tooltip_step(g, art, cam, tg)) cursor::WANT.slot() = *want;
    }
    // 31. The notice becomes a toast, unless the frame switches screens: a
    // foe that engaged the hero is fought next, and the battle's end clears
    // the notice that told of it, which would otherwise outlive the fight.
    if (notice && !result && !g.foe) {
        std::string text = std::move(*notice);
        notice.reset();
        diag::play(g.clock.label(), "MESSAGE " + escape_controls(text));
        push_toast(v, std::move(text), now);
    }
    // 32. Toasts.
    const float bottom = float(screen.h) - (photo::active() ? 0 : bar_height_now()) - 14 * chrome::k();
    draw_toasts(v.toasts, false, now, bottom, 0);
    return result;
}

MapResult frame(rules::playthrough::Game& g, qm_art::QmArt* art, MapView& v, std::optional<std::string>& notice,
                std::deque<dialog::Dialog>& dialogs, bool test_play) {
    (void)test_play;
    MapResult r;
    if (!photo_frame(g, art, v, !dialogs.empty())) {
        r = world_frame(g, art, v, notice, dialogs);
        if (r) TARGETING.slot() = {};
    }
    const mapped::Point p = frame_input::pointer();
    const MapPoint fc = v.free_centre.value_or(MapPoint{NAN, NAN});
    const IdleKey key{v.zoom,
                      v.zoom_step,
                      fc[0],
                      fc[1],
                      p.x,
                      p.y,
                      view_modes::view_pitch(),
                      view_modes::view_yaw(),
                      view_modes::view_yaw_target()};
    const std::optional<IdleKey> before = IDLE_KEY.slot();
    IDLE_KEY.slot() = key;
    // Only paces the drawing: a button held keeps the frames coming.
    const bool still = frame_input::get_keys_pressed().empty() && !frame_input::any_press() &&
                       !frame_input::is_mouse_button_down(0) && !frame_input::is_mouse_button_down(2) &&
                       frame_input::mouse_wheel().x == 0 && frame_input::mouse_wheel().y == 0;
    const bool waiting = g.wait_ticks != 0 && !g.reading;
    const bool idle = still && before && same_bits(*before, key) && dialogs.empty() && g.path.empty() && !waiting &&
                      !v.return_glide && !v.centre_glide && !v.current_show && v.shows.empty() && v.spell_fx.empty() &&
                      v.toasts.empty() && !view_modes::auto_turn_on();
    frame_cap::IDLE = idle;
    return r;
}

}  // namespace ui::world_view
