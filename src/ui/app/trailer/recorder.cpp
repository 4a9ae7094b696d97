#include "ui/app/trailer/recorder.hpp"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "core/diag/log.hpp"
#include "core/diag/say.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/env.hpp"
#include "core/text/utf8.hpp"
#include "core/trailer/sample.hpp"
#include "core/trailer/shot.hpp"
#include "formats/qm/sound/table.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"
#include "ui/kit/reports/trailer/sinks.hpp"
#include "ui/kit/reports/trailer/timeline.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/reports/trailer/trailer_runtime.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/gl_string.hpp"
#include "ui/shell/shell.hpp"

namespace ui::trailer {

namespace {

using MapPoint = std::array<float, 2>;

Runtime& rt() { return RUNTIME.slot(); }

// The graphics driver's renderer name (GL_RENDERER).
constexpr unsigned GL_RENDERER_NAME = 0x1F01;

uint8_t hero_class(const std::string& hero) {
    if (hero == "archmage") return 1;
    if (hero == "ranger") return 2;
    return 0;
}

// The set-up cannot go on: the reason on the standard error at once (a fly
// run goes on as a plain game and never ends by itself); a shot run then
// ends with a failing code.
void stop(const std::string& message) {
    diag::say_as_is("trailer: " + message);
    rt().failed = message;
    rt().done = true;
}

MapPoint centre(const rules::playthrough::Game& g, int32_t x, int32_t y) {
    const auto p = g.world.tiles().center(x, y);
    return {p.first, p.second};
}

int32_t rounded(float v) { return int32_t(std::lround(v)); }

// The point held within the centres of the map's cells: a shot whose edge is
// clamped never looks past the map.
MapPoint on_map(const rules::playthrough::Game& g, MapPoint p) {
    const auto& m = g.world.tiles();
    if (m.width == 0 || m.height == 0) return p;
    const int32_t w = int32_t(m.width) - 1, h = int32_t(m.height) - 1;
    MapPoint lo = centre(g, 0, 0), hi = lo;
    const std::pair<int32_t, int32_t> corners[] = {{w, 0}, {0, h}, {w, h}, {0, std::min(h, 1)}, {w, std::min(h, 1)}};
    for (const auto& [x, y] : corners) {
        const MapPoint c = centre(g, x, y);
        lo = {std::min(lo[0], c[0]), std::min(lo[1], c[1])};
        hi = {std::max(hi[0], c[0]), std::max(hi[1], c[1])};
    }
    return {std::clamp(p[0], lo[0], hi[0]), std::clamp(p[1], lo[1], hi[1])};
}

const rules::world::Army* army_by_id(const rules::playthrough::Game& g, uint8_t id) {
    for (const auto& a : g.world.armies)
        if (a.id == id) return &a;
    return nullptr;
}

std::string one_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A map reference as the log shows it: Scenario("name") or Save("path").
std::string debug_form(bool save, const std::string& text) {
    return (save ? "Save(" : "Scenario(") + diag::escaped(text) + ")";
}

// A target as the log shows it: Army(12, 0.0, 0.0).
std::string debug_form(const ::trailer::Target& target) {
    auto f = [](float v) { return one_decimal(v); };
    if (const auto* c = std::get_if<::trailer::target::Cell>(&target)) return "Cell(" + f(c->x) + ", " + f(c->y) + ")";
    if (const auto* h = std::get_if<::trailer::target::Hero>(&target))
        return "Hero(" + f(h->dx) + ", " + f(h->dy) + ")";
    const auto& a = std::get<::trailer::target::Army>(target);
    return "Army(" + std::to_string(a.id) + ", " + f(a.dx) + ", " + f(a.dy) + ")";
}

// The map position a target points at this frame; none for a gone army.
std::optional<MapPoint> resolve(const rules::playthrough::Game& g, const ::trailer::Target& target) {
    if (const auto* c = std::get_if<::trailer::target::Cell>(&target)) {
        const int32_t i = int32_t(std::floor(c->x)), j = int32_t(std::floor(c->y));
        const float fx = c->x - float(i), fy = c->y - float(j);
        const MapPoint a = centre(g, i, j), b = centre(g, i + 1, j), d = centre(g, i, j + 1),
                       e = centre(g, i + 1, j + 1);
        const MapPoint top{a[0] + (b[0] - a[0]) * fx, a[1] + (b[1] - a[1]) * fx};
        const MapPoint bottom{d[0] + (e[0] - d[0]) * fx, d[1] + (e[1] - d[1]) * fx};
        return MapPoint{top[0] + (bottom[0] - top[0]) * fy, top[1] + (bottom[1] - top[1]) * fy};
    }
    if (const auto* h = std::get_if<::trailer::target::Hero>(&target)) {
        const MapPoint at = world_view::hero_display_pos(g);
        const auto [hx, hy] = g.tile();
        const MapPoint off = centre(g, hx + rounded(h->dx), hy + rounded(h->dy)), here = centre(g, hx, hy);
        return MapPoint{at[0] + off[0] - here[0], at[1] + off[1] - here[1]};
    }
    const auto& a = std::get<::trailer::target::Army>(target);
    const rules::world::Army* army = army_by_id(g, a.id);
    if (!army) return std::nullopt;
    const auto at = g.army_display_pos(*army);
    const auto [ax, ay] = army->tile(g.world.tiles());
    const MapPoint off = centre(g, ax + rounded(a.dx), ay + rounded(a.dy)), here = centre(g, ax, ay);
    return MapPoint{at[0] + off[0] - here[0], at[1] + off[1] - here[1]};
}

// The sound log the audio fills while the shot plays, from the install's
// sound table.
void start_sound(const App& app, const Config& c) {
    std::optional<std::filesystem::path> dir;
    if (app.audio.backend) dir = app.audio.backend->dir;
    else if (app.audio.follow) dir = app.audio.follow->folder;
    const char* no_table = "no sound: the install's sound table cannot be read";
    if (!dir) return warn(no_table);
    auto table = qm::sound::read_table(*dir);
    if (!table) return warn(no_table);
    jukebox::Jukebox box(*table);
    rt().sound = SoundRec{*dir, std::move(*table), std::move(box), c.shot()->music, {}};
}

// The video to keep: the silent one joined with what the shot played, when
// the run writes a video and kept its sound; on a failed join the silent
// one. A video that is not kept joins nothing.
void keep_with_sound(const Config& c, Sinks& sinks, const std::string& video) {
    const std::optional<SoundRec> rec = std::exchange(rt().sound, std::nullopt);
    std::optional<Joined> joined;
    if (rec && c.out) {
        const uint32_t rate = qm::sound::raw_rate_from_env();
        joined = join_sound(rec->log, c.shot()->fps, c.shot()->duration, *c.out, video,
                            [&](const std::string& name) -> base::Result<qm::sound::Pcm, std::string> {
                                auto pcm = qm::sound::read_sound(rec->dir, name, rate);
                                if (!pcm) return base::err(pcm.error().text());
                                return std::move(pcm).value();
                            });
    }
    if (!sinks.keep_video(joined ? joined->video : video) || !joined) return;
    std::error_code ec;
    std::filesystem::remove(joined->wav, ec);
    log("sound: " + std::to_string(joined->events) + " events, " + std::to_string(joined->tracks) +
        " music tracks, muxed into " + *c.out);
}

std::string look_text(const std::vector<std::pair<std::string, std::string>>& look) {
    std::string out = "[";
    for (size_t i = 0; i < look.size(); ++i)
        out += (i ? ", (\"" : "(\"") + look[i].first + "\", \"" + look[i].second + "\")";
    return out + "]";
}

// One display setting of a look pair; the parser let only these through.
void apply_look(settings::Settings& s, const std::string& key, const std::string& v) {
    using daylight::LightMode;
    if (key == "lighting")
        s.map_light = v == "on"      ? LightMode::GameClock
                      : v == "cycle" ? LightMode::Cycle
                      : v == "fixed" ? LightMode::Fixed
                                     : LightMode::Off;
    else if (key == "shadows") s.map_shadows = v == "sun" ? daylight::ShadowMode::Sun : daylight::ShadowMode::Painted;
    else if (key == "water") s.map_live_water = v == "on";
    else if (key == "water_rate")
        s.map_water_rate = v == "every"   ? water::FrameRate::EveryFrame
                           : v == "third" ? water::FrameRate::EveryThird
                                          : water::FrameRate::EveryOther;
    else if (key == "water_quality")
        s.map_water_quality = v == "high"  ? water::Quality::High
                              : v == "low" ? water::Quality::Low
                                           : water::Quality::Medium;
    else if (key == "weather") s.map_weather = v == "on";
    else if (key == "living") s.map_living = v == "on";
    else if (key == "mist") s.map_mist = mist::parse(v);
    else if (key == "anim") s.map_anim = map_anim::parse(v).value_or(map_anim::Mode::On);
}

// The shot's run settings: the hour, the held clock, the timed light, the
// frame-rate counter, the language, the look and the opening battle. None
// is saved: the settings file is left alone while a shot runs.
bool apply_settings(App& app, const ::trailer::Shot& shot) {
    rules::playthrough::Game& g = *app.game;
    if (shot.start_hour) {
        const double h = *shot.start_hour;
        g.clock.minutes = std::round(h * 60 + std::floor(g.clock.minutes / 1440) * 1440);
        log("hour: " + shortest(h) + " (the clock " + g.clock.label() + ")");
    }
    if (shot.clock_hold) {
        double m = std::fmod(g.clock.minutes, 1440);
        if (m < 0) m += 1440;
        const double hour = std::fmod(m / 60, 24);
        daylight::HOLD.slot() = float(hour);
        log("clock hold at " + fixed2(hour) + " h");
    }
    if (!shot.hours.empty()) {
        daylight::SWEEP.slot() = true;
        log("hour: timed, " + std::to_string(shot.hours.size()) + " keys (the light and the sun shadows follow them)");
    }
    if (shot.fps_counter) {
        app.audio.settings.show_fps = true;
        log("fps_counter: on (the real frame rate, for this run only)");
    }
    if (shot.lang) {
        language::set(*shot.lang == "en" ? std::optional<std::string>("Eng") : std::nullopt);
        log("lang: " + *shot.lang + " (for this run only)");
    }
    if (!shot.look.empty()) {
        std::optional<std::string> preset;
        for (const auto& [k, v] : shot.look)
            if (k == "preset") preset = v;
        if (preset) {
            const auto p = *preset == "low"      ? quality_preset::Preset::Low
                           : *preset == "medium" ? quality_preset::Preset::Medium
                           : *preset == "high"   ? quality_preset::Preset::High
                                                 : quality_preset::Preset::Original;
            quality_preset::set(app.audio.settings, p);
        }
        for (const auto& [k, v] : shot.look)
            if (k != "preset") apply_look(app.audio.settings, k, v);
        log("look: " + look_text(shot.look) + " (for this run only)");
    }
    if (shot.battle) {
        // The first army of the id, as the camera's army targets take it.
        const rules::world::Army* army = army_by_id(g, *shot.battle);
        if (!army) {
            stop("battle: no army A" + std::to_string(*shot.battle) + " on the map");
            return false;
        }
        g.foe = rules::playthrough::ArmyFoe{size_t(army - g.world.armies.data())};
        const auto [hx, hy] = g.tile();
        log("battle: A" + std::to_string(*shot.battle) + " against the hero at " + cell_text(hx, hy) + ", " +
            (shot.battles_show ? "on its screen" : "on the map"));
        if (shot.battles_show) app.screen = saves::battle(g, nullptr);
    }
    return true;
}

void log_renderer() { diag::log("trailer: renderer: " + text::lossy_utf8(shell::gl_string(GL_RENDERER_NAME))); }

void set_up(App& app, const Config& c) {
    const ::trailer::Shot* shot = c.shot();
    std::optional<::trailer::MapRef> map;
    std::string hero = "knight";
    uint32_t seed = 24301;
    if (shot) {
        if (!shot->map) return stop("the shot names no map");
        map = *shot->map;
        hero = shot->hero;
        seed = shot->seed;
    } else {
        auto named = platform::env_text("MORVEK_TRAILER_FLY_MAP");
        const bool given = named && !platform::trim(*named).empty();
        map = ::trailer::map_ref::Scenario{given ? *named : std::string("DE1-Zuvivo zavo")};
    }
    std::string shown;
    if (const auto* save = std::get_if<::trailer::map_ref::Save>(&*map)) {
        app.load(save->path);
        if (auto error = std::exchange(app.load_error, std::nullopt))
            return stop("cannot load the save " + save->path + ": " + *error);
        if (!app.game) return stop("cannot load the save " + save->path + ": no game in it");
        shown = debug_form(true, save->path);
    } else {
        const std::string& name = std::get<::trailer::map_ref::Scenario>(*map).name;
        const ScenarioEntry* entry = nullptr;
        for (const auto& e : app.scenarios)
            if (e.map_name == name && e.scenario) entry = &e;
        if (!entry) return stop("no map " + name + " in the install");
        if (!app.install_content) return stop("no install content");
        rules::playthrough::Game g =
            new_game::start_game(app.content, entry, app.install_content, hero_class(hero), "");
        // set_game forgets the shows: a shot starts on the open map, with no reveal.
        app.set_game(std::move(g));
        app.dialogs.clear();
        app.screen = screen::WorldMap{};
        shown = debug_form(false, name);
    }
    rules::playthrough::Game& g = *app.game;
    // The events' random draws follow the shot's seed.
    g.event_rng = seed;
    (void)g.look_around();
    if (!shot) {
        const MapPoint at = world_view::hero_display_pos(g);
        rt().fly = FlyCam{at[0], at[1]};
        log("fly: map " + shown + "; WASD, Q/E, right-drag, wheel; F8 prints the camera");
        return log_renderer();
    }
    log("start: map " + shown + ", hero " + shot->hero + ", seed " + std::to_string(seed));
    if (!apply_settings(app, *shot)) return;
    log_renderer();
    if (c.mode == Mode::Plan) return;
    SinkPlan plan{c.out, c.frames, c.hashes, c.encoder, c.width, c.height, shot->fps, std::nullopt};
    if (c.mode == Mode::Preview) plan.every = c.every;
    auto sinks = Sinks::open(plan);
    if (!sinks.ok()) return stop(sinks.error());
    rt().sinks = std::move(sinks).value();
    start_sound(app, c);
}

battle_view::BattleView* battle_screen(App& app) {
    auto* b = app.screen.get<screen::Battle>();
    return b && b->view ? b->view.get() : nullptr;
}

void report_keys(App& app, const std::vector<::trailer::Keyframe>& keys, double t) {
    if (!app.game) return;
    const rules::playthrough::Game& g = *app.game;
    for (size_t i : due(keys, rt().next_key_report, t, [](const ::trailer::Keyframe& k) { return k.time; })) {
        const ::trailer::Keyframe& k = keys[i];
        const auto [hx, hy] = g.tile();
        std::string line = "keyframe " + fixed2(k.time) + "s: hero at " + cell_text(hx, hy) + ", date " +
                           g.clock.label() + ", fitted distance " + one_decimal(FITTED.slot());
        for (const auto& a : g.world.armies) {
            const auto [ax, ay] = a.tile(g.world.tiles());
            line += "\n    army A" + std::to_string(a.id) + " " + (a.attitude < 0 ? "enemy" : "friend") + " at " +
                    cell_text(ax, ay);
        }
        log(line);
        if (const auto* army = k.target ? std::get_if<::trailer::target::Army>(&*k.target) : nullptr;
            army && !army_by_id(g, army->id))
            warn("keyframe " + fixed2(k.time) + "s: target army A" + std::to_string(army->id) +
                 " is gone (no army with that id on the map)");
    }
}

void run_action(rules::playthrough::Game& g, const ::trailer::Action& action) {
    if (const auto* r = std::get_if<::trailer::action::Reveal>(&action)) {
        log("reveal at " + fixed2(r->time) + "s: " + cell_text(r->cell.first, r->cell.second) + " radius " +
            std::to_string(r->radius));
        g.reveal_area(r->cell.first, r->cell.second, r->radius);
    } else if (const auto* p = std::get_if<::trailer::action::Pass>(&action)) {
        if (g.foe) return warn("pass at " + fixed2(p->time) + "s: a battle is pending, nothing passes");
        log("pass at " + fixed2(p->time) + "s: " + std::to_string(p->hours) + " hours");
        g.begin_wait(p->hours);
        rt().pass_until = g.clock.minutes + double(p->hours) * 60;
    } else if (const auto* w = std::get_if<::trailer::action::Walk>(&action)) {
        std::string route = "[";
        for (size_t i = 0; i < w->route.size(); ++i)
            route += (i ? ", " : "") + cell_text(w->route[i].first, w->route[i].second);
        log("walk at " + fixed2(w->time) + "s: " + route + "]");
        rt().walk.assign(w->route.begin(), w->route.end());
        const auto& m = g.world.tiles();
        for (const auto& [x, y] : w->route)
            if (x < 0 || y < 0 || x >= int32_t(m.width) || y >= int32_t(m.height))
                warn("walk at " + fixed2(w->time) + "s: cell " + std::to_string(x) + "," + std::to_string(y) +
                     " is off the map");
    }
}

void keep_walking(rules::playthrough::Game& g) {
    auto& walk = rt().walk;
    const auto hero = g.tile();
    while (!walk.empty() && walk.front() == ::trailer::Cell(hero.first, hero.second)) walk.pop_front();
    if (!g.path.empty() || g.foe || walk.empty()) return;
    const auto [x, y] = walk.front();
    if (!g.set_destination(x, y)) {
        warn("the way to " + cell_text(x, y) + " is blocked (the hero stands at " + cell_text(hero.first, hero.second) +
             ")");
        walk.clear();
    }
}

void keep_passing(rules::playthrough::Game& g, bool dialog_queued) {
    auto& until = rt().pass_until;
    if (!until) return;
    if (*until <= g.clock.minutes + 1e-6) {
        until.reset();
        log("pass done: " + g.clock.label());
        return;
    }
    if (g.wait_ticks == 0 && g.path.empty() && !g.foe && !dialog_queued)
        g.begin_wait(uint32_t(std::max(1.0, std::ceil((*until - g.clock.minutes) / 60))));
}

void timeline(App& app, const Config& c) {
    const ::trailer::Shot& shot = *c.shot();
    const double t = shot_time(clock::FRAMES.load(), shot.fps);
    if (auto pace = shot.battle_pace(t)) {
        if (auto* view = battle_screen(app)) {
            if (!view->watch) view->toggle_watch();
            view->speed_override = *pace;
        }
    }
    if (auto hour = ::trailer::sample_hour(shot.hours, t)) {
        double h = std::fmod(*hour, 24);
        if (h < 0) h += 24;
        daylight::HOLD.slot() = float(h);
    }

    const auto values = ::trailer::sample_values(shot.keys, t);
    if (shot.view_flat) {
        view_modes::HOME_ZOOM = flat_zoom(values[15]);
        view_modes::ZOOM_LOCKED = true;
    }
    const auto blend = ::trailer::sample_target(shot.keys, t);
    std::optional<MapPoint> point;
    if (app.game && blend) {
        for (const ::trailer::Target* target : {&blend->from, &blend->to}) {
            const auto* army = std::get_if<::trailer::target::Army>(target);
            if (army && !army_by_id(*app.game, army->id) && !rt().target_warned) {
                rt().target_warned = true;
                warn("target army A" + std::to_string(army->id) + " is gone at " + debug_form(*target) + ", " +
                     fixed2(t) + "s: the camera has no target there");
            }
        }
        const auto p0 = resolve(*app.game, blend->from), p1 = resolve(*app.game, blend->to);
        if (p0 && p1)
            point = MapPoint{(*p0)[0] + ((*p1)[0] - (*p0)[0]) * blend->weight,
                             (*p0)[1] + ((*p1)[1] - (*p0)[1]) * blend->weight};
    }
    if (point && app.game && !shot.edge_free) point = on_map(*app.game, *point);
    view_modes::RECORDER_CAM.slot() = shot.view_flat ? std::nullopt : std::optional(camera_request(values));
    TARGET.slot() = point;
    if (c.mode == Mode::Plan) report_keys(app, shot.keys, t);

    while (const std::optional<size_t> i = next_due_action(shot.actions, rt().next_action, t)) {
        // Without a game the action is dropped, and the rest wait a frame.
        if (!app.game) break;
        run_action(*app.game, shot.actions[*i]);
    }
    if (!app.game) return;
    keep_walking(*app.game);
    keep_passing(*app.game, !app.dialogs.empty());
}

void fly(App&) {
    auto& cam = rt().fly;
    if (!cam) return;
    using shell::Key;
    const bool held = frame_input::HELD.slot();
    auto down = [&](Key k) { return !held && frame_input::is_key_down(uint16_t(k)); };
    FlyInput in;
    in.d = clock::frame_dt();
    in.w = down(Key::W), in.a = down(Key::A), in.s = down(Key::S), in.dkey = down(Key::D);
    in.shift = down(Key::LeftShift) || down(Key::RightShift);
    in.q = down(Key::Q), in.e = down(Key::E);
    // A right-button drag turns the camera by the pointer's moves while held.
    const shell::Size size = shell::active() ? shell::active()->screen_size() : shell::Size{1280, 720};
    const float w = float(size.w), h = float(size.h);
    const widgets::PressFrame drag = widgets::follow_press(rt().fly_press, {0, 0, w, h}, 0, 2);
    in.right = drag.dragging && drag.held;
    if (in.right) {
        in.dx = drag.moved.x / std::max(w, 1.0f);
        in.dy = drag.moved.y / std::max(h, 1.0f);
    }
    if (!held) in.wheel = frame_input::mouse_wheel().y + frame_input::synthetic_wheel();
    fly_step(*cam, in);
    view_modes::RECORDER_CAM.slot() = fly_request(*cam);
    TARGET.slot() = MapPoint{cam->x, cam->y};
    if (!held && frame_input::is_key_pressed(uint16_t(Key::F8))) {
        const std::string line = fly_line(*cam, clock::now());
        diag::print_out(line + "\n");
        diag::log("trailer fly: " + line);
    }
}

// Closes the outputs and writes the summary.
void finish(const Config& c) {
    rt().finished = true;
    std::optional<Sinks> sinks = std::exchange(rt().sinks, std::nullopt);
    if (!sinks) return;
    const std::optional<int> status = sinks->close_encoder();
    const bool encoded = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    if (status && !encoded) warn("ffmpeg ended with " + status_text(*status));
    if (const std::optional<std::string> work = sinks->video_work()) {
        // Only a whole render's video takes the asked name.
        const bool whole = encoded && !rt().failed;
        if (whole) keep_with_sound(c, *sinks, *work);
        else warn("the video is not whole; " + *c.out + " is not written");
        sinks->drop_video();
    }
    if (sinks->close_hashes()) diag::log("trailer: hashes written to " + *c.hashes);
    const uint64_t n = rt().written;
    if (n > 0) {
        const double s = sinks->seconds_open();
        log("render: " + std::to_string(n) + " frames in " + one_decimal(s) + " s, " +
            one_decimal(s * 1000 / double(n)) + " ms a frame");
    }
}

std::string vm_rss() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS", 0) == 0) return std::string(platform::trim(line));
    return {};
}

}  // namespace

void before_frame(App& app) {
    const Config* c = running();
    if (!c) return;
    if (!rt().started) {
        rt().started = true;
        set_up(app, *c);
    }
    view_modes::TILT_VIEW = !(c->shot() && c->shot()->view_flat);
    if (c->shot()) view_modes::EXTEND_EDGE = c->shot()->edge_free;
    if (c->fly()) return fly(app);
    if (rt().done) return;
    timeline(app, *c);
}

bool after_frame(App& app, const ReadBack& read) {
    const Config* c = shot_run();
    if (!c || rt().finished) return false;
    const ::trailer::Shot& shot = *c->shot();
    auto* view = battle_screen(app);
    if (!shot.battle_speed && shot.battle_speeds.empty() && shot.battles_show && view && !rt().battle_played) {
        rt().battle_played = true;
        view->fx.reset();
        (void)view->battle.auto_play_to_end();
        view->quick_done = true;
    }
    if (!rt().done && !app.screen.is<screen::WorldMap>() && !app.screen.is<screen::Building>() &&
        !app.screen.is<screen::Battle>()) {
        warn("the screen left the map (" + std::string(screen_name(app.screen)) + "); the shot ends here");
        rt().done = true;
    }
    const uint64_t n = clock::FRAMES.load();
    const uint64_t total = ::trailer::frame_count(shot.duration, shot.fps);
    if (view && n % shot.fps == 0) log("battle at " + fixed2(double(n) / shot.fps) + "s: " + view->state_line());
    if (c->mode == Mode::Plan && n % 30 == 0) log("frame " + std::to_string(n) + ": " + vm_rss());
    if (!rt().done) {
        const bool capture = c->mode == Mode::Render ||
                             (c->mode == Mode::Preview && n % std::max<uint64_t>(c->every, 1) == 0);
        // No read-back without a sink to take it.
        if (capture && rt().sinks) {
            Frame f = read();
            if (rt().sinks->write(n, f.width, f.height, f.rgba)) ++rt().written;
            else stop("frame " + std::to_string(n) + " could not be written; the outputs are not whole");
        }
        if (n + 1 >= total) {
            if (c->mode == Mode::Plan) report_keys(app, shot.keys, shot.duration);
            rt().done = true;
        }
    }
    if (!rt().done) return false;
    finish(*c);
    return true;
}

std::optional<std::string> failure() { return rt().failed; }

uint8_t auto_close(const dialog::Dialog& d) {
    const Config* c = running();
    if (!c) return 4;
    if (d.not_before && clock::now() < *d.not_before) return 4;
    const bool choice = d.question || d.offer_question || d.session || (d.defeat && d.can_load);
    if (!choice) return 0;
    if (!d.event) return 1;
    bool yes = true;
    if (const auto* shot = c->shot()) {
        const auto it = shot->events.find(*d.event);
        yes = it == shot->events.end() || it->second == 0;
    }
    log("event " + std::to_string(*d.event) + ": " + (yes ? "yes" : "no"));
    return yes ? 1 : 2;
}

ScreenResult battle_on_map(rules::playthrough::Game& g, std::optional<std::string>& notice,
                           std::deque<dialog::Dialog>& dialogs) {
    const Config* c = running();
    if (!c || (c->shot() && c->shot()->battles_show)) return std::nullopt;
    rules::battle::Battle b = g.start_battle();
    b.begin();
    (void)b.auto_play_to_end();
    const rules::playthrough::BattleResult r = g.resolve_battle(b);
    const bool lost = std::holds_alternative<rules::playthrough::Lost>(r.outcome);
    const bool withdrew = std::holds_alternative<rules::playthrough::Unfinished>(r.outcome);
    log("battle on the map at " + fixed2(clock::now()) + "s: " + (lost ? "lost" : withdrew ? "withdrew" : "won"));
    if (lost) {
        dialogs.push_back(dialog::Dialog::defeat_window(false));
        return Screen(screen::WorldMap{});
    }
    if (withdrew) return Screen(screen::WorldMap{});
    if (g.won()) return Screen(screen::Victory{});
    if (auto d = dialog::Dialog::victory(r)) dialogs.push_back(std::move(*d));
    notice.reset();
    return Screen(screen::WorldMap{});
}

}  // namespace ui::trailer
