// The App's creation, the values it reads every frame (mood, key flags),
// the frame-rate counter, the formation width and the music rotation, the
// adoption of an install and the App's part of the orderly exit.
#include "services/telemetry/hub.hpp"
#include "ui/app/app.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/switches.hpp"
#include "core/i18n/lang.hpp"
#include "core/local/local.hpp"
#include "formats/qm/install/install.hpp"
#include "ui/kit/controls/assets/announce.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/reports/trailer/trailer_runtime.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui {

namespace {

// The eight map tracks by index.
constexpr std::array<const char*, 8> TRACKS = {"BkgMap1", "BkgMap2", "BkgMap3", "BkgAuthors",
                                               "BkgMap4", "BkgMap5", "BkgMap6", "BkgMap7"};

struct FpsCount {
    double updated = 0;
    uint32_t frames = 0;
    uint32_t shown = 0;
};
inline constinit local::Local<FpsCount> COUNT{[] { return FpsCount(); }};

double interface_seconds() {
    if (clock::is_fixed()) return double(clock::FRAMES.load()) * clock::STEP.load();
    return shell::active_time();
}

// The counter's clock: the wall clock while a trailer records (its frames
// take what they take), else the interface's, fixed for scripted runs.
double fps_seconds() {
    if (trailer::running() && clock::SHOT.load()) {
        const auto start = trailer::wall_seconds::START.slot();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return interface_seconds();
}

}  // namespace

App App::create(assets::Assets assets, std::shared_ptr<const rules::content::Content> content) {
    // What the settings file and the sound hear from the modules above
    // them, told before the first write and the first frame.
    bench::hook_settings();
    saves_move::hook_settings();
    frame_input::hook_audio();
    holiday::hook_audio();
    trailer::hook_audio();
    App app;
    app.assets = std::move(assets);
    app.content = std::move(content);
    // The art the start-up found at once, when it did.
    app.art = app.assets.art;
    const qm::install::QmInstall* install = app.art ? app.art->install() : nullptr;
    app.audio = audio::Audio::create(install ? std::optional<std::filesystem::path>(install->folder) : std::nullopt);
    app.install_content = qm_content_of(install, app.audio.settings.impossible);
    if (app.install_content) app.install_wide = app.install_content->formation.columns == 6;
    app.scenarios = scenarios_of(install);
    keymap::reset_bindings();
    keymap::load_from(app.audio.settings.keys);
    app.screen = screen::MainMenu{};
    app.titled_lang = i18n::lang();
    app.titled_prefix = language::data_prefix();
    app.read_mods();
    app.start_hub_maps();
    app.follow_row_setting();
    app.record_played_mod();
    holiday::set_running_mod(app.active_mod);
    return app;
}

void App::set_game(std::optional<rules::playthrough::Game> g) {
    // Unique over every App of the process, as the replay driver's memory is.
    static std::atomic<uint64_t> next{0};
    game = std::move(g);
    game_serial = ++next;
    items_view::forget_unit_records();
    minimap_built = false;
    map_view.forget_shows();
}

void App::adopt_install(qm::install::QmInstall install, std::vector<ScenarioEntry> entries) {
    audio.set_install(install.folder);
    language::set_install(install.folder);
    install_content = qm_content_of(&install, audio.settings.impossible);
    // New content may give a spell id or a card key another meaning.
    spell_badges::forget();
    unit_sheet::forget_scroll();
    if (install_content) install_wide = install_content->formation.columns == 6;
    scenarios = std::move(entries);
    art = std::make_shared<qm_art::QmArt>(qm_art::QmArt::load(std::move(install)));
    // A new art holder: its picture cache starts empty, the preloads follow it.
    assets.art = art;
    assets::announce_install(*art);
    formation_set.reset();
    follow_row_setting();
    telemetry::install_loaded(true);
}

uint8_t App::mood() const {
    const auto last_rule = [&]() -> uint8_t {
        for (const auto& d : dialogs)
            if (d.defeat) return 8;
        return game ? 5 : 3;
    };
    switch (screen.index()) {
        case 1: return 4;
        case 9: return game ? (game->music_wait ? 0 : 1) : 0;
        case 22: return 0;
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 19:
        case 20:
        case 21:
        case 23: return 3;
        case 15: {
            const auto* load = screen.get<screen::Load>();
            return game && load->from != 0 ? last_rule() : 3;
        }
        case 16: return 7;
        case 17: {
            const auto* sum = screen.get<screen::Summary>();
            if (sum->follows == 2) return 7;
            if (sum->follows == 3) return 8;
            return last_rule();
        }
        default: return last_rule();
    }
}

uint64_t App::key_flags() const {
    uint64_t f = 0;
    const bool focus = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
    if (focus || widgets::popup_open() || console_keys) f |= key_flags::TEXT_FOCUS;
    if (!dialogs.empty() || building_aside || update_wanted) f |= key_flags::MODAL;
    if (game) {
        f |= key_flags::GAME;
        if (game->foe) f |= key_flags::BATTLE;
        if (game->endless_wait && game->wait_ticks != 0) f |= key_flags::ENDLESS;
    }
    return f;
}

uint8_t wide_row_code(const std::optional<bool>& setting) { return setting ? (*setting ? 1 : 0) : 2; }

uint8_t formation_columns(uint8_t wide_row, bool install, bool install_wide) {
    if (!install) return wide_row == 1 || wide_row == 2 ? 6 : 4;
    if (wide_row == 2) return install_wide ? 6 : 4;
    return wide_row == 1 ? 6 : 4;
}

void App::follow_row_setting() {
    const uint8_t columns = formation_columns(wide_row_code(wide_row), install_content != nullptr, install_wide);
    if (install_content && (install_content->formation.columns != columns || !formation_set)) {
        rules::formation::Formation f = install_content->formation;
        f.columns = columns;
        install_content = std::make_shared<const rules::content::Content>(install_content->with_formation(f));
        formation_set = columns;
    }
    // Only on a change: the call is a recorded command of the game.
    if (game && !screen.is<screen::Battle>() && game->content->formation.columns != columns)
        game->set_formation(game->content->formation.with_reserve, columns);
}

void App::rotate_music() {
    if (!game) return;
    const auto [next, ms] = game->music_rotate(track);
    if (next >= TRACKS.size()) diag::panic("music track " + std::to_string(next) + " is not one of the eight");
    track = next;
    track_until = interface_seconds() + double(ms) / 1000.0;
    won_battle_music = false;
    audio.set_map_track(TRACKS[next], 4);
}

void App::draw_fps() {
    FpsCount& c = COUNT.slot();
    const double now = fps_seconds();
    ++c.frames;
    if (now - c.updated >= 0.5) {
        c.shown = uint32_t(std::lround(double(c.frames) / (now - c.updated)));
        c.frames = 0;
        c.updated = now;
    }
    if (!audio.settings.show_fps) return;
    const float sk = chrome::strip_k();
    const float size = qm_font::native_size(qm_font::FACE.slot(), std::round(14 * sk));
    const std::string text = "FPS " + std::to_string(c.shown);
    const shell::Size sc = widgets::screen_size();
    const float right = float(sc.w) - 8 * sk - display::SAFE.right;
    const float w = widgets::measure(text, size).width;
    // Below the debug band while it shows.
    float top = display::SAFE.top;
    if (diag::debug_mode())
        top = std::max(top, display::SAFE.top + (display::DP > 0 ? 30 * display::DP : 24 * chrome::k()));
    widgets::shadow_text(text, {1.0f, 0.82f, 0.42f, 1.0f}, right - w, size + 8 * sk + top, size);
}

void App::shutdown() {
    using Clock = std::chrono::steady_clock;
    {
        BenchHost host(*this);
        bench::abort(host);
    }
    const auto t0 = Clock::now();
    diag::log("exit: closing the replay");
    recording::quit(game ? &*game : nullptr);
    keeper.end();
    diag::log("exit: replay closed, session end done");
    const auto t1 = Clock::now();
    diag::log("exit: stopping the music");
    const std::string settings = audio.shutdown();
    diag::log("exit: music stopped, " + settings);
    const auto t2 = Clock::now();
    if (diag::profiling()) {
        char line[96];
        std::snprintf(line, sizeof line, "exit timing: session end %.1f ms, audio shutdown %.1f ms",
                      std::chrono::duration<double, std::milli>(t1 - t0).count(),
                      std::chrono::duration<double, std::milli>(t2 - t1).count());
        diag::log(line);
    }
}

}  // namespace ui
