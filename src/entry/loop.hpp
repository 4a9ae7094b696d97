// The main loop: one body per displayed frame after the start-up, from the
// App's frame to the exit conditions and the pacing, until an exit
// condition calls the orderly exit. Its switches are read once at start
// (LoopConfig::from_env); tests build a LoopConfig and pass an exit that
// records the reason, and the loop then returns.
//
// The run script (MORVEK_RUN_SCRIPT names a file of "N command" lines, N the
// main-loop frame) drives scripted runs: input on chosen frames, screenshots
// ("shot FILE", with the text probe beside it as FILE.txt), state hashes
// ("hash FILE") and the end ("quit"), under the fixed clock. A shot, and an
// "until" before its text, waits for a frame with no background job busy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/exit.hpp"
#include "ui/app/switches.hpp"
#include "ui/shell/frame_task.hpp"

namespace ui {
class App;
}

namespace entry {

struct LoopConfig {
    // MORVEK_SNAPSHOT with its settle count and series.
    std::optional<std::filesystem::path> snapshot;
    uint64_t settle = 20;
    std::optional<ui::app::Series> series;
    bool quiet = false;
    std::optional<uint64_t> quit_after;
    std::vector<ui::app::SceneOpen> scene_open;
    std::optional<ui::app::ScenePreset> preset;
    std::vector<ui::app::script::Line> script;
    // Whether the pacer may sleep (not for scripted shots and runs).
    bool pace = true;
    // How long a run script's line may wait before the run gives up, counted
    // in what a busy machine does not shorten: the frames drawn again for
    // the background jobs (paced, so at 60 a second these are two minutes),
    // and the interface's seconds an until looks for its text.
    uint64_t settle_limit = 7200;
    double until_limit = 120;

    // The switches of this run; a run script that does not read gives its
    // error in `script_error` ("MORVEK_RUN_SCRIPT: line N: …").
    static LoopConfig from_env();
    std::optional<std::string> script_error;
};

// Called with the reason of the run's end; the orderly exit never returns.
using Exit = std::function<void(ui::App&, std::string_view reason)>;

// The loop; returns only after `exit` returned (in tests).
ui::shell::FrameTask main_loop(ui::shell::Shell& shell, ui::App& app, LoopConfig config, Exit exit);

// The staging of one frame before it is drawn: the frame's timed open
// (MORVEK_SCENE_OPEN) and quality preset (MORVEK_SCENE_PRESET); true when
// a screen was opened ("minimap" and "keys" only raise their flags). A plain run sets neither,
// so the test stays inline and costs the frame no call.
bool staged_frame(const LoopConfig& config, ui::App& app, uint64_t frames);
inline bool staging_hooks(const LoopConfig& config, ui::App& app, uint64_t frames) {
    if (config.scene_open.empty() && !config.preset) return false;
    return staged_frame(config, app, frames);
}

// A number with one decimal, as the log's timings show it.
std::string one_decimal(double v);

// The screen's pixels with every alpha made opaque.
Picture opaque_screen(ui::shell::Shell& shell);

}  // namespace entry
