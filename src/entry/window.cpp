#include "entry/window.hpp"

#include "diag/log.hpp"
#include "diag/panic.hpp"
#include "diag/signals.hpp"
#include "entry/exit.hpp"
#include "hub/mods/active.hpp"
#include "platform/env.hpp"
#include "platform/folders.hpp"
#include "qm/install/game_import.hpp"
#include "qm/install/install.hpp"
#include "ui/app.hpp"
#include "ui/audio/audio.hpp"
#include "ui/audio/settings_file.hpp"
#include "ui/clock.hpp"
#include "ui/display/display.hpp"
#include "ui/display/fitting.hpp"
#include "ui/frame_cap.hpp"
#include "ui/keymap/keymap.hpp"
#include "ui/language/language.hpp"
#include "ui/quality_preset.hpp"
#include "ui/saves_move/saves_move.hpp"
#include "ui/shell/demo.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/icons.hpp"
#include "ui/trailer.hpp"
#include "ui/widgets/fonts.hpp"
#include "ui/widgets/gallery.hpp"
#include "ui/widgets/text.hpp"

namespace entry {

ui::shell::WindowConfig window_config(uint32_t width, uint32_t height) {
    ui::shell::WindowConfig config;
    config.title = "Morvek";
    config.width = width;
    config.height = height;
    config.icons = ui::shell::program_icons();
    return config;
}

namespace {

// The frame loop until the screens arrive: the shell's black title frame,
// until MORVEK_QUIT_AFTER frames have been shown or the window is closed,
// while the source game is located and loaded (on the "install-load" thread
// when the active mod waits for the picture conversion; the load logs what
// it found).
ui::shell::FrameTask amain(ui::shell::Shell& shell) {
    // A game import cut off between its two renames is set right before the
    // install is looked for.
    if (auto owned = platform::unpack_dir()) qm::install::game_import::recover(*owned);
    // Fonts, then the language (which reads whether a TrueType font is
    // there), then the install.
    ui::widgets::load_fonts();
    ui::widgets::install_shell_text();
    ui::language::init();
    std::optional<qm::install::Loading> loading = qm::install::start_load(hub::mods::folders());
    ui::shell::FrameTask title = ui::shell::demo_main(shell, quit_after());
    // Scripted screenshots and trailers run as fast as they can draw.
    const bool trailer = [] {
        const auto* slot = ui::trailer::CONFIG.get();
        return slot && *slot;
    }();
    const bool pace_allowed = !platform::env_text("MORVEK_SNAPSHOT") && !trailer;
    // (Read without cap_now, which would take this frame's idle flag.)
    if (pace_allowed && !shell.display_paced() && !ui::frame_cap::in_use::SWITCH().cap)
        diag::log("frame pacing: presenting does not wait for a display; holding " +
                  std::to_string(ui::frame_cap::NO_DISPLAY_CAP) + " frames a second");
    ui::frame_cap::Pacer pacer;
    // The sound state owns the user's settings and writes them when they change.
    ui::audio::Audio audio;
    ui::keymap::load_from(audio.settings.keys);
    const auto preset = [] {
        auto v = platform::env_text("MORVEK_SCENE_PRESET");
        return v ? ui::quality_preset::scene_switch(*v) : std::nullopt;
    }();
    uint64_t frames = 0;
    // The developer's widget gallery over the title frame: "plain" shows the
    // drawn fallbacks, any other value art made by code.
    const std::optional<std::string> gallery = platform::env_text("MORVEK_WIDGET_GALLERY");
    if (gallery && *gallery != "plain") ui::widgets::use_synthetic_art();
    for (;;) {
        if (preset && preset->first == frames) ui::quality_preset::set(audio.settings, preset->second);
        ui::audio::flush_deferred();
        ui::saves_move::tick();
        ui::display::follow_settings(audio.settings);
        if (ui::display::hotkey_pressed()) {
            audio.settings.display = ui::display::next_mode(audio.settings.display);
            ui::display::notice(audio.settings.display);
        }
        if (ui::display::scale_reset_pressed()) ui::display::reset_scale(audio.settings);
        audio.take_cloud_pulled();
        audio.frame();
        if (loading)
            if (auto got = loading->poll()) {
                if (got->ok()) ui::language::set_install(got->value().folder);
                loading.reset();
            }
        title.resume();
        if (gallery) ui::widgets::gallery_frame();
        ui::display::draw_notice(ui::clock::now());
        ++frames;
        if (title.done()) break;
        co_await ui::shell::next_frame();
        pacer.pace(ui::frame_cap::cap_for_display(ui::frame_cap::cap_now(), shell.display_paced()), pace_allowed);
    }
    audio.shutdown();
    ui::App app;
    if (const int sig = diag::termination_signal())
        exit_now(app, std::string("the process was asked to end (") + diag::signal_name(sig) + ")");
    exit_now(app, shell.input().quit_requested ? "the window was closed" : "the frame limit was reached");
}

}  // namespace

int open_window(const ui::shell::WindowConfig& config) {
    if (ui::shell::run(config, amain) != 0) {
        diag::fatal("Morvek could not open its window (the log says why).");
        ui::App app;
        exit_now(app, "the window could not open", EXIT_NO_WINDOW);
    }
    // The loop ended without the orderly exit (it always calls it); end the
    // same way all the same.
    ui::App app;
    exit_now(app, "the frame loop ended");
}

}  // namespace entry
