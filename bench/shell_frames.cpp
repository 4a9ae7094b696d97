// Frames through the window shell at 1280x800 (llvmpipe off screen): an empty
// frame and a frame of 10,000 batched quads, against a bare glClear + swap.
// Each iteration ends with glFinish so the rasteriser's work is counted.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui::shell;

Shell& shell() {
    static std::unique_ptr<Shell> s = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig c;
        c.vsync = false;
        auto r = open_window(c);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.error().c_str());
            std::abort();
        }
        return std::move(*r);
    }();
    return *s;
}

void BM_BareClearAndSwap(benchmark::State& state) {
    shell();
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        glFinish();
    }
}
BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
    Shell& s = shell();
    for (auto _ : state) {
        s.begin_frame();
        s.gpu().clear({0, 0, 0, 1});
        s.end_frame();
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_TenThousandQuads(benchmark::State& state) {
    Shell& s = shell();
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    const TextureId tex = s.gpu().create_texture(16, 16, px, Filter::Nearest);
    uint64_t calls = 0;
    for (auto _ : state) {
        s.begin_frame();
        Gpu& gpu = s.gpu();
        gpu.clear({0, 0, 0, 1});
        for (int i = 0; i < 10000; ++i) {
            const float x = float((i * 37) % 1264), y = float((i * 91) % 784);
            gpu.draw_quad({{x, y, float(state.range(0)), float(state.range(0))}, {}, tex, {1, 1, 1, 0.5f}});
        }
        s.end_frame();
        glFinish();
        calls = gpu.take_draw_calls();
    }
    state.counters["draw_calls"] = double(calls);
    s.gpu().delete_texture(tex);
}
BENCHMARK(BM_TenThousandQuads)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
