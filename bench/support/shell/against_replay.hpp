// A whole frame timed in turns against its own draw calls replayed in bare
// GL, each cleared (the replay), swapped and waited for; the replay's size
// goes into the counters "calls" and "vertices".
#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "bench/support/paired.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "ui/shell/shell.hpp"

namespace morvek_bench {

// One whole frame of `draw` on the shell, its draw calls kept for the replay.
template <class Draw>
GlReplay capture_frame(ui::shell::Shell& sh, Draw&& draw) {
    sh.begin_frame();
    sh.gpu().mark_batches();
    draw();
    GlReplay replay = GlReplay::capture(sh.gpu(), sh.gpu().save_batches());
    sh.end_frame();
    glFinish();
    return replay;
}

// `frame` run `warm` times outside the timing (fonts, caches), then one
// frame of `draw` kept as the replay's calls.
template <class Frame, class Draw>
GlReplay warm_then_capture(ui::shell::Shell& sh, int warm, Frame&& frame, Draw&& draw) {
    for (int i = 0; i < warm; ++i) frame();
    return capture_frame(sh, draw);
}

template <class Frame>
void against_replay(benchmark::State& state, const GlReplay& replay, Frame&& frame) {
    state.counters["calls"] = double(replay.calls());
    state.counters["vertices"] = double(replay.vertices());
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    const auto bare = [&] {
        gl_clear_screen();
        replay.draw();
        SDL_GL_SwapWindow(w);
        glFinish();
    };
    paired(state, bare, frame);
}

}  // namespace morvek_bench
