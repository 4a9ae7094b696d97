// Frames through the window shell at 1280x800 (llvmpipe off screen): an empty
// frame, a frame with one full-screen picture (the floor of any frame that
// shows a full-screen picture: a ground cache, a backdrop) and a frame of
// 10,000 batched quads, against a bare glClear + swap.
// Each iteration ends with glFinish so the rasteriser's work is counted. The
// quads come at 16 px (the fill counts) and at 1 px (mostly vertex work), and
// also straight through GL as the reference for the batcher.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/support/shell/offscreen_shell.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui::shell;

Shell& shell() { return morvek_bench::offscreen_shell(); }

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

// The empty frame plus one screen-sized render target's picture over the
// whole screen: 0 with the copy material (the source replaces the screen),
// 1 with the default material (blended), 2 blended twice.
void BM_FullScreenPicture(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    Gpu& gpu = s.gpu();
    const Size size = s.drawable_size();
    const RenderTarget t = gpu.create_render_target(size.w, size.h);
    const Camera2D into = Camera2D::from_rect({0, 0, float(size.w), float(size.h)}, t.id);
    gpu.set_camera(into);
    gpu.clear({0.2f, 0.4f, 0.3f, 1});
    const int64_t mode = state.range(0);
    state.SetLabel(mode == 0 ? "copy" : mode == 1 ? "blended" : "blended twice");
    const Size units = s.screen_size();
    const auto one = [&] {
        s.begin_frame();
        gpu.clear({0, 0, 0, 1});
        if (mode == 0) ui::render_cache::blit_screen(gpu, t.texture);
        for (int64_t i = 0; i < mode; ++i)
            gpu.draw_quad({{0, 0, float(units.w), float(units.h)}, {}, t.texture, {1, 1, 1, 1}});
        s.end_frame();
        glFinish();
    };
    // The copy material is built on first use, outside the timing.
    one();
    for (auto _ : state) one();
    gpu.delete_render_target(t);
    set_active(nullptr);
}
BENCHMARK(BM_FullScreenPicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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

// The same 10,000 quads straight through GL: vertices built every frame (as
// the shell builds its own), uploaded and drawn in the shell's batch size,
// to show what the batcher adds.
void BM_TenThousandQuadsRawGl(benchmark::State& state) {
    shell();
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    const char* vs =
        "#version 100\nattribute vec3 position; attribute vec2 texcoord; attribute vec4 color0;"
        "varying lowp vec4 color; varying mediump vec2 uv;"
        "void main() { gl_Position = vec4(position.x / 640.0 - 1.0, 1.0 - position.y / 400.0, 0.0, 1.0);"
        " color = color0 / 255.0; uv = texcoord; }";
    const char* fs =
        "#version 100\nvarying lowp vec4 color; varying mediump vec2 uv; uniform sampler2D Texture;"
        "void main() { gl_FragColor = color * texture2D(Texture, uv); }";
    auto shader = [](GLenum kind, const char* src) {
        GLuint sh = glCreateShader(kind);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        return sh;
    };
    GLuint prog = glCreateProgram();
    glAttachShader(prog, shader(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, shader(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(prog, 0, "position");
    glBindAttribLocation(prog, 1, "texcoord");
    glBindAttribLocation(prog, 2, "color0");
    glLinkProgram(prog);
    GLuint tex, vbo, ibo;
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    const float size = float(state.range(0));
    std::vector<Vertex> verts;
    verts.reserve(10000 * 4);
    std::vector<uint16_t> idx;
    constexpr int PER_CALL = 833;
    for (int i = 0; i < PER_CALL; ++i)
        for (uint16_t k : QUAD_INDICES) idx.push_back(uint16_t(i * 4 + k));
    glUseProgram(prog);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 800);
    glDisable(GL_SCISSOR_TEST);
    for (auto _ : state) {
        verts.clear();
        for (int i = 0; i < 10000; ++i) {
            const float x = float((i * 37) % 1264), y = float((i * 91) % 784);
            const auto q = quad_vertices({{x, y, size, size}, {}, 1, {1, 1, 1, 0.5f}}, {16, 16});
            verts.insert(verts.end(), q.begin(), q.end());
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int first = 0; first < 10000; first += PER_CALL) {
            const int n = std::min(PER_CALL, 10000 - first);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * 4 * sizeof(Vertex)), verts.data() + first * 4, GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(n * 6 * 2), idx.data(), GL_STREAM_DRAW);
            const auto stride = GLsizei(sizeof(Vertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(Vertex, texcoord)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(Vertex, color)));
            glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        SDL_GL_SwapWindow(w);
        glFinish();
    }
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &tex);
    glDeleteProgram(prog);
}
BENCHMARK(BM_TenThousandQuadsRawGl)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
