// The studio screen over a package folder with its real build thread and
// watcher, drawn through the toolkit host on a window shell: one frame, and
// frames until the builds for the package are in.
#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/shell/shell.hpp"

namespace morvek_bench {

struct StudioOpen {
    ui::gui_host::Host host;
    ui::studio::StudioScreen studio;
    ui::settings::StudioPrefs prefs;

    explicit StudioOpen(const std::filesystem::path& folder)
        : studio(ui::studio::StudioScreen::make(
              std::move(::studio::Workspace::open(folder).value()),
              std::make_unique<ui::studio::WorkerBuilds>(::studio::worker::Worker::start()),
              ui::studio::disk_changes::Watch::start(folder))) {}

    void frame(ui::shell::Shell& s, bool mark = false) {
        s.begin_frame();
        if (mark) s.gpu().mark_batches();
        draw(s);
    }
    // The frame's work after the shell's begin.
    void draw(ui::shell::Shell& s) {
        ui::frame_input::begin_frame();
        host.begin(s);
        ui::studio::theme::apply(host, prefs.scale);
        ui::studio::Given given;
        given.host = &host;
        given.start_toolkit = [this] { host.new_frame(); };
        given.screen = s.screen_size();
        given.gpu = &s.gpu();
        benchmark::DoNotOptimize(studio.frame(given, prefs));
        host.render(&s.gpu());
    }
    // Two frames outside the timing (they bake and upload the fonts), the
    // third kept as the replay's calls.
    GlReplay warm_and_capture(ui::shell::Shell& s) {
        GlReplay replay;
        for (int i = 0; i < 3; ++i) {
            frame(s, i == 2);
            if (i == 2) replay = GlReplay::capture(s.gpu(), s.gpu().save_batches());
            s.end_frame();
            glFinish();
        }
        return replay;
    }
    // Whole frames timed against the replay of one of them.
    void against_its_replay(benchmark::State& state, ui::shell::Shell& s) {
        const auto whole = [&] {
            frame(s);
            s.end_frame();
            glFinish();
        };
        against_replay(state, warm_and_capture(s), whole);
    }
    // Frames until the build thread's results for the package are in.
    void settle(ui::shell::Shell& s) {
        for (int i = 0; i < 2000; ++i) {
            frame(s);
            s.end_frame();
            if (studio.fast_ok && studio.fast_generation == studio.generation && !studio.build_wanted) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

}  // namespace morvek_bench
