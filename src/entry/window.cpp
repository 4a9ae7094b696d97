#include "entry/window.hpp"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/signals.hpp"
#include "core/diag/thread.hpp"
#include "entry/exit.hpp"
#include "entry/loop.hpp"
#include "entry/start.hpp"
#include "services/hub/mods/active.hpp"
#include "services/server_status/status.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "formats/qm/install/game_import.hpp"
#include "formats/qm/gfx/picture_cache.hpp"
#include "formats/qm/install/install.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/reports/settings_follow/settings_follow.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/kit/controls/assets/gallery.hpp"
#include "ui/kit/sound/audio/output.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/base/menu_art/menu_art.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/prep_line/prep_line.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/ios/life_cycle.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/lost.hpp"
#include "ui/shell/sdl_sound.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/app/snapshot_stage.hpp"

namespace entry {

ui::shell::WindowConfig window_config(uint32_t width, uint32_t height) {
    ui::shell::WindowConfig config;
    config.title = "Morvek";
    config.width = width;
    config.height = height;
    config.icons = ui::shell::program_icons();
    // A size a script asked for (a shot's, a trailer's, a phone's screen) is
    // taken as it is.
    if (!ui::trailer::running() && !platform::env_text("MORVEK_SIZE")) {
        config.min_width = SMALLEST_WINDOW_W;
        config.min_height = SMALLEST_WINDOW_H;
    }
    return config;
}

namespace {

using Clock = std::chrono::steady_clock;

Args ARGUMENTS;
// The App the run's end shuts down, once it is made.
ui::App* RUNNING = nullptr;

// The frame's screen as the chrome, the map and the performance log read it.
void note_screen(ui::shell::Shell& shell) {
    const ui::shell::Size s = shell.screen_size();
    ui::frame_state::SCREEN.slot() = {float(s.w), float(s.h), shell.dpi_scale()};
}

// One frame while the install loads: the title drawn inert under a light
// black veil, with the preparation line and its bar. The install is treated
// as present: the missing-install help would only flash before it arrives.
void waiting_frame(ui::shell::Shell& shell, ui::App& app) {
    note_screen(shell);
    shell.gpu().clear({0, 0, 0, 1});
    ui::settings_follow::follow_settings(app.audio.settings);
    ui::widgets::BLOCKED.slot() = true;
    (void)ui::main_menu::frame(false, false, app.mods, app.active_mod, true);
    ui::widgets::BLOCKED.slot() = false;
    const ui::shell::Size s = shell.screen_size();
    ui::chrome::fill({0, 0, float(s.w), float(s.h)}, {0, 0, 0, 0.1f});
    ui::prep_line::draw_line_and_bar();
}

// SDL's audio device under our mixer; without a device the sounds are
// mixed into nothing, so the sound state runs the same.
void open_sound_output() {
    const std::optional<std::string> off = platform::env_text("MORVEK_NO_AUDIO");
    if (off && !off->empty() && *off != "0") return;
    auto device = ui::shell::sound::open_device();
    if (device) {
        ui::audio::output::OUTPUT.slot() = *device;
        diag::log("audio: output through SDL's \"" + ui::shell::sound::driver_name() + "\" driver");
        return;
    }
    diag::log("audio: " + device.error() + "; sounds are mixed into nothing");
    ui::audio::output::OUTPUT.slot() = std::make_shared<ui::shell::sound::Mixer>();
}

// The frame loop from the first black frame to the orderly exit.
ui::shell::FrameTask amain(ui::shell::Shell& shell) {
    shell.intercept_quit(true);
    // A game import cut off between its two renames is set right before the
    // install is looked for.
    if (auto owned = platform::unpack_dir()) qm::install::game_import::recover(*owned);
    {
        std::optional<std::filesystem::path> qm;
        if (auto dir = platform::env_text("MORVEK_QM_DIR")) qm = std::filesystem::path(*dir);
        telemetry::start(std::move(qm));
    }
    // Tidying beside the start-up, never waited for: the old picture-cache
    // folder of the app's documents and the cache versions of older releases.
    try {
        diag::spawn_uncounted("unnamed", [] { platform::tidy_app_dir(); }).detach();
    } catch (const std::system_error&) {
        // The old folder waits for the next run.
    }
    if (diag::Thread prune = qm::gfx::picture_cache::spawn_prune(); prune.joinable()) prune.detach();
    diag::step("window open: " + shell.gpu().backend_name() + ", " + shell.gpu().backend_version());
    ui::perf_log::startup(float(shell.screen_size().w), float(shell.screen_size().h), shell.dpi_scale(),
                          shell.gpu().max_texture_size());
    shell.gpu().clear({0, 0, 0, 1});
    co_await ui::shell::next_frame();
    diag::step("first black frame shown");
    // Fonts, then the language (which reads whether a TrueType font is
    // there), then the built-in content and the install.
    ui::qm_font::load_fonts();
    ui::widgets::install_shell_text();
    ui::language::init();
    auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    diag::step("loading the art and sounds");
    ui::prep_line::Start prep = ui::prep_line::start(hub::mods::folders());
    open_sound_output();
    ui::assets::Assets assets = ui::assets::Assets::load_with(prep.art, content);
    // Without an install the menus may still have their window art, until one arrives.
    if (!prep.art)
        if (const auto art = ui::menu_art::root()) {
            diag::log("menu art: " + art->string());
            ui::chrome::set_install(*art);
        }
    telemetry::install_loaded(prep.art != nullptr);
    // With an account and sync on, the cloud syncs in the background.
    if (ui::cloud_store::active() && ui::cloud_store::on()) ui::cloud_store::submit(cloud::Job::Sync{}, false);
    server_status::start_probe(ui::cloud_store::has_account());
    ui::App app = ui::App::create(std::move(assets), content);
    RUNNING = &app;
    ui::analytics::session_start(float(shell.screen_size().w), float(shell.screen_size().h), app.audio.settings);
    ui::launch::start();

    // The install arrives on the "install-load" thread; until it does the
    // title is drawn inert.
    if (prep.loading) {
        uint32_t waited = 0;
        double longest = 0;
        const auto wait_began = Clock::now();
        auto previous = wait_began;
        for (;;) {
            if (auto got = prep.loading->poll()) {
                if (got->ok()) app.adopt_started_install(std::move(got->value()));
                else diag::log("Quelmarch install not usable, using placeholders: " + got->error().text());
                break;
            }
            // A thread gone without a result ends the wait as a result would.
            if (prep.loading->closed()) break;
            if (waited == 0) {
                const auto& o = app.audio.settings.orientation;
                diag::log("prep wait: first wait frame, settings orientation " +
                          (o ? "Some(" + std::string(ui::settings::display_name(*o)) + ")" : std::string("None")));
            }
            waiting_frame(shell, app);
            co_await ui::shell::next_frame();
            ++waited;
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
        }
        diag::log(
            "prep wait: " + std::to_string(waited) + " frames, longest " + one_decimal(longest) + " ms, ended after " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - wait_began).count()) +
            " ms");
        prep.loading.reset();
    }
    diag::step("started");
    // Sent to the background, ended by the system or minimised: the session slot is written at once.
    ui::ios::observe_app_state(shell);
    for (const std::string& a : ARGUMENTS)
        if (a == "--editor") app.open_editor();
    {
        const ui::studio::Requested studio = ui::studio::requested(ARGUMENTS);
        if (const auto* folder = std::get_if<std::filesystem::path>(&studio)) {
            if (auto problem = app.open_studio(*folder)) exit_now(app, "--studio: " + *problem, EXIT_USAGE);
        } else if (std::holds_alternative<ui::studio::StartPageAsked>(studio)) {
            app.open_studio_start();
        }
    }

    ui::snapshot::stage(app);
    LoopConfig config = LoopConfig::from_env();
    if (config.script_error) exit_now(app, *config.script_error, EXIT_USAGE);
    // Scripted screenshots and trailers run as fast as they can draw.
    const bool trailer = ui::trailer::running() != nullptr;
    if (trailer) config.pace = false;
    if (config.pace && !shell.display_paced() && !ui::frame_cap::in_use::SWITCH().cap)
        diag::log("frame pacing: presenting does not wait for a display; holding " +
                  std::to_string(ui::frame_cap::NO_DISPLAY_CAP) + " frames a second");
    // The developer's widget gallery over the frame: "plain" shows the drawn
    // fallbacks, "placeholders" the art cache's drawn units and items, any
    // other value art made by code.
    const std::optional<std::string> gallery = platform::env_text("MORVEK_WIDGET_GALLERY");
    // MORVEK_SYNTHETIC_ART=1 shows every screen with that art, for reference runs without an install.
    const bool synthetic = platform::env_text("MORVEK_SYNTHETIC_ART") == std::optional<std::string>("1");
    if ((gallery && *gallery != "plain" && *gallery != "placeholders") || synthetic) ui::gallery::use_synthetic_art();
    ui::shell::FrameTask loop = main_loop(shell, app, std::move(config), [](ui::App& a, std::string_view why) {
        // A run script that waited in vain did not run as written, nor
        // did a trailer shot that could not play (whose stop said why; a
        // fly run played on as a plain game).
        const bool stopped = ui::trailer::failure().has_value();
        const bool failed = why.starts_with("run script: gave up") || (stopped && ui::trailer::shot_run() != nullptr);
        exit_now(a, why, failed ? EXIT_USAGE : 0, stopped);
    });
    for (;;) {
        if (const int sig = diag::termination_signal())
            exit_now(app, std::string("the process was asked to end (") + diag::signal_name(sig) + ")");
        loop.resume();
        if (loop.done()) break;
        if (gallery && *gallery == "placeholders") ui::assets::placeholder_frame(app.assets);
        else if (gallery) ui::gallery::gallery_frame();
        co_await ui::shell::next_frame();
    }
    exit_now(app, "the frame loop ended");
}

}  // namespace

int open_window(const ui::shell::WindowConfig& config, Args args) {
    ARGUMENTS = std::move(args);
    // The window or its display gone (destroyed from outside, the display's
    // server ended) takes the orderly exit where it is found: no frame follows.
    ui::shell::on_lost([](std::string_view why) {
        if (RUNNING) exit_now(*RUNNING, why);
        ui::App none;
        exit_now(none, why);
    });
    const std::optional<std::string> no_display = missing_display();
    if (no_display || ui::shell::run(config, amain) != 0) {
        if (no_display) diag::log("window: " + *no_display);
        diag::fatal(no_display ? "Morvek could not open its window: " + *no_display
                               : "Morvek could not open its window (the log says why).");
        ui::App app;
        exit_now(app, no_display ? "no display" : "the window could not open", EXIT_NO_WINDOW);
    }
    // The loop ended without the orderly exit (it always calls it); end the
    // same way all the same.
    ui::App app;
    exit_now(app, "the frame loop ended");
}

}  // namespace entry
