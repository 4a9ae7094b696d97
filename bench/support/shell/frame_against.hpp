// A screen's frame timed in turns with a reference that draws the same
// picture, through the offscreen window shell. Both sides clear, draw, swap
// and end with glFinish, so the software renderer's work is in each time
// and nothing read back pulls the ratio towards 1.
// - Against::Replay: the frame's own draw calls replayed in bare GL
//   (GlReplay); b_over_a is what our own work adds (the same-work guard).
//   The replay is checked to draw the frame's pixels: differing_pixels.
// - Against::Picture: one screen-sized picture by the leanest shader
//   (LeanestPicture); b_over_a is the frame's cost in pictures (overdraw).
// Side a is the reference, side b the frame; medians of the iterations.
//
//   frame_against(state, shell, Against::Replay, [&] { ...draw the screen... });
#pragma once

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "bench/support/paired.hpp"
#include "bench/support/pass_census.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "ui/shell/shell.hpp"

namespace morvek_bench {

enum class Against { Replay, Picture };

inline const char* against_label(Against a) { return a == Against::Replay ? "against its replay" : "in pictures"; }

// `settle` runs before each frame outside the frame's drawing (a scroll step,
// say); `draw` is the screen's drawing inside the frame. Four frames are
// drawn, the last one captured: a screen that keeps its still frame as a
// picture takes it on the second frame running that draws the same calls
// (the first may still fill its textures) and draws it from the next. A frame
// that clears the screen to a colour of its own names it in `clear` (clears
// are not draw calls, so the replay starts from it).
template <class Settle, class Draw>
void frame_against(benchmark::State& state, ui::shell::Shell& s, Against against, Settle&& settle, Draw&& draw,
                   const char* name = "frame", ui::shell::Color clear = {0, 0, 0, 1}) {
    using namespace ui::shell;
    const auto frame = [&](bool capture, SavedBatches* out) {
        s.begin_frame();
        if (capture) s.gpu().mark_batches();
        s.gpu().clear({0, 0, 0, 1});
        draw();
        if (capture) *out = s.gpu().save_batches();
    };
    for (int i = 0; i < 3; ++i) {
        settle();
        frame(false, nullptr);
        s.end_frame();
        glFinish();
    }
    const Size px = s.drawable_size();
    SavedBatches batches;
    settle();
    frame(true, &batches);
    const std::vector<uint8_t> shown = gl_read_screen(px);
    GlReplay replay = GlReplay::capture(s.gpu(), batches);
    state.counters["calls"] = double(replay.calls());
    state.counters["targets_covered"] = census(batches, px).targets();
    gl_clear_screen(clear);
    replay.draw();
    state.counters["differing_pixels"] = double(differing_pixels(shown, gl_read_screen(px)));
    // MORVEK_BENCH_CALLS=ms prints each call that costs that much or more.
    if (const char* least = std::getenv("MORVEK_BENCH_CALLS"))
        print_call_costs(name, replay, batches, px, *least ? std::atof(least) : 0.2);
    if (std::getenv("MORVEK_BENCH_CENSUS")) print_census(name, census(batches, px));
    s.end_frame();
    glFinish();
    const LeanestPicture lean(int(px.w), int(px.h));
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    const auto reference = [&] {
        gl_clear_screen(clear);
        if (against == Against::Replay) (void)replay.draw();
        else lean.draw();
        SDL_GL_SwapWindow(w);
        glFinish();
    };
    const auto timed = [&] {
        settle();
        frame(false, nullptr);
        s.end_frame();
        glFinish();
    };
    paired(state, reference, timed);
}

}  // namespace morvek_bench
