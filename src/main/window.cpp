#include "main/window.hpp"

#include "diag/panic.hpp"
#include "main/exit.hpp"
#include "platform/folders.hpp"
#include "qm/game_import.hpp"
#include "qm/install/install.hpp"
#include "ui/app.hpp"
#include "ui/shell/demo.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/icons.hpp"
#include "ui/widgets/fonts.hpp"
#include "ui/widgets/text.hpp"

namespace main_app {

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
// while the "install-load" thread locates and loads the source game (it logs
// what it found).
ui::shell::FrameTask amain(ui::shell::Shell& shell) {
    // A game import cut off between its two renames is set right before the
    // install is looked for.
    if (auto owned = platform::unpack_dir()) qm::game_import::recover(*owned);
    qm::install::begin_load();
    std::optional<qm::install::Loading> loading = qm::install::spawn_load();
    ui::widgets::load_fonts();
    ui::widgets::install_shell_text();
    ui::shell::FrameTask title = ui::shell::demo_main(shell, quit_after());
    for (;;) {
        if (loading && loading->poll()) loading.reset();
        title.resume();
        if (title.done()) break;
        co_await ui::shell::next_frame();
    }
    ui::App app;
    exit_now(app, shell.input().quit_requested ? "the window was closed" : "the frame limit was reached");
}

}  // namespace

int open_window(const ui::shell::WindowConfig& config) {
    if (ui::shell::run(config, amain) != 0) {
        diag::fatal("Morvek could not open its window (see the log for the reason).");
        return 1;
    }
    // The loop ended without the orderly exit (it always calls it); end the
    // same way all the same.
    ui::App app;
    exit_now(app, "the frame loop ended");
}

}  // namespace main_app
