#include "ui/app/bench_host.hpp"

#include <chrono>
#include <cstdlib>

#include "core/budget/budget.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "services/update/version.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/map_scale/map_scale.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/scroll.hpp"
#include "ui/screens/bench_view/bench_view.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"

namespace ui {

namespace {

struct AppTaken : bench::Taken {
    std::optional<rules::playthrough::Game> game;
    std::deque<dialog::Dialog> dialogs;
    std::optional<std::string> notice;
};

shell::Size window_size() {
    if (shell::Shell* sh = shell::active()) return sh->screen_size();
    return {};
}

}  // namespace

// The settling and measuring run by the interface's time under the fixed
// clock, so a scripted run changes cells at the same frames on any machine.
double BenchHost::now() { return std::chrono::duration<double>(budget::now().time_since_epoch()).count(); }

bool BenchHost::install_loaded() { return app_.install_content != nullptr; }

std::vector<std::string> BenchHost::map_titles() {
    std::vector<std::string> titles;
    for (const ScenarioEntry& e : app_.scenarios) titles.push_back(e.title);
    return titles;
}

settings::Settings& BenchHost::settings() { return app_.audio.settings; }

std::unique_ptr<bench::Taken> BenchHost::take() {
    auto t = std::make_unique<AppTaken>();
    t->game = std::exchange(app_.game, std::nullopt);
    t->dialogs = std::exchange(app_.dialogs, {});
    t->notice = std::exchange(app_.notice, std::nullopt);
    return t;
}

void BenchHost::give_back(std::unique_ptr<bench::Taken> taken) {
    auto* t = dynamic_cast<AppTaken*>(taken.get());
    if (!t) return;
    app_.set_game(std::move(t->game));
    app_.dialogs = std::move(t->dialogs);
    app_.notice = std::move(t->notice);
}

void BenchHost::load(size_t map_index, bool) {
    if (map_index >= app_.scenarios.size() || !app_.install_content || !app_.scenarios[map_index].scenario) return;
    const rules::content::ExperimentalRules rules =
        new_game::EXPERIMENTAL.slot().value_or(rules::content::ExperimentalRules());
    auto content = std::make_shared<const rules::content::Content>(app_.install_content->with_experimental(rules));
    rules::playthrough::Game g =
        rules::playthrough::Game::from_scenario(content, *app_.scenarios[map_index].scenario, 0);
    const auto& tiles = g.world.tiles();
    for (int32_t y = 0; y < tiles.height; ++y)
        for (int32_t x = 0; x < tiles.width; ++x) (void)g.fog.mark(x, y);
    app_.set_game(std::move(g));
    app_.map_view.open_around_hero(*app_.game);
    world_view::LAST_CAM.slot() = world_view::LastCam();
    app_.map_view.free_centre.reset();
    app_.dialogs.clear();
    app_.notice.reset();
    app_.screen = screen::WorldMap{};
}

void BenchHost::quiet() {
    app_.dialogs.clear();
    if (app_.game && app_.game->script && app_.game->script->window) {
        (void)app_.game->event_window_closed();
        (void)app_.game->drain_events();
    }
}

bool BenchHost::has_game() { return app_.game.has_value(); }

std::array<float, 4> BenchHost::pan_path() {
    if (!app_.game) return {};
    return world_view::bench_pan_path(*app_.game, app_.map_view.zoom);
}

void BenchHost::pan_look(float column, float row) {
    if (app_.game) world_view::bench_pan_look(*app_.game, app_.map_view, {column, row});
}

std::optional<std::array<float, 2>> BenchHost::camera() { return world_view::LAST_CAM.slot().free_centre; }

std::array<uint64_t, 3> BenchHost::view_counters() {
    const view_modes::BenchCounts& c = view_modes::BENCH_COUNTS;
    return {c.fills, c.scrolls, c.moving};
}

std::optional<float> BenchHost::rss_mb() { return mem_probe::rss_mb(); }

bench::Device BenchHost::device() {
    const shell::Size s = window_size();
    return {std::string(update::built_version()),
            perf_log::gl_string(0x1F01),
            bench::os_name(),
            bench::vsync_text(platform::env_text("__GL_SYNC_TO_VBLANK")),
            uint32_t(std::max(0.0f, std::round(float(s.w)))),
            uint32_t(std::max(0.0f, std::round(float(s.h))))};
}

std::vector<std::string> BenchHost::header() {
    const perf_log::Screen s = perf_log::screen_now();
    const settings::Settings& st = app_.audio.settings;
    return perf_log::bench_header(st, s.width, s.height, s.scale,
                                  perf_log::view_word(view_modes::tilt_view(), st.map_first_person),
                                  map_scale::in_use::SWITCH());
}

bool BenchHost::escape_pressed() {
    return frame_input::is_key_pressed(uint16_t(shell::Key::Escape)) ||
           frame_input::is_key_pressed(uint16_t(shell::Key::Back));
}

void BenchHost::show_options() { app_.screen = screen::Options{}; }

bool BenchHost::autorun_active() { return bench_autorun::ACTIVE.slot(); }

void BenchHost::autorun_finished(const std::string& outcome, bool error) {
    bench_autorun::finished(platform::app_dir(), outcome, error);
}

std::variant<std::string, std::string> BenchHost::save(const bench::Report& r) { return bench::save(r); }

const settings::Settings& PerfLogSource::settings() { return app_.audio.settings; }

const rules::playthrough::Game* PerfLogSource::game() { return app_.game ? &*app_.game : nullptr; }

float PerfLogSource::map_zoom() { return app_.map_view.zoom; }

std::optional<float> PerfLogSource::forced_scale() { return map_scale::in_use::SWITCH(); }

bench_autorun::Seen BenchHost::seen() {
    bench_autorun::Seen s;
    s.folder = platform::app_dir();
    s.install = install_loaded();
    s.idle_menu = app_.screen.is<screen::MainMenu>() && app_.dialogs.empty() && !app_.notice && !app_.studio_open &&
                  !app_.editor;
    return s;
}

}  // namespace ui
