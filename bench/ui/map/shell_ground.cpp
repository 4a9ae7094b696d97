// The ground at 1280x800 on the offscreen driver (llvmpipe), each iteration
// a frame finished with glFinish, against the reference of the same view
// drawn as one plain textured quad per visible cell: a still frame from the
// ground cache (composite and water overlay), a scrolling frame (the cache
// shifted, its bands redrawn, then composited), a cache fill with the
// neighbours shader, and the whole ground in one pass with the cheap, the
// neighbours and the old shader.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <array>
#include <functional>
#include <vector>

#include "bench/support/shell/offscreen_shell.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/kit/layers/terrain/materials.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"

namespace {

using namespace ui;
using namespace ui::terrain;

constexpr uint32_t W = 128, H = 96;
constexpr float CELL = 32;  // screen pixels a cell
constexpr shell::Size SCREEN{1280, 800};

shell::Shell& shell() { return morvek_bench::offscreen_shell(); }

qm::gfx::Image tile(uint8_t code) {
    qm::gfx::Image img = qm::gfx::blank(32, 32);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            uint8_t* p = img.rgba.data() + (size_t(y) * 32 + x) * 4;
            p[0] = uint8_t(code * 15 + x);
            p[1] = uint8_t(120 + y * 3);
            p[2] = uint8_t(200 - code * 10);
            p[3] = 255;
        }
    return img;
}

TerrainLayer& layer() {
    static TerrainLayer l = [] {
        std::array<std::optional<qm::gfx::Image>, 16> grounds;
        for (uint8_t c = 0; c < 16; ++c) grounds[c] = tile(c);
        std::vector<qm::gfx::Image> water;
        for (uint32_t f = 0; f < 32; ++f) {
            qm::gfx::Image img = qm::gfx::blank(32, 32);
            for (size_t i = 0; i < img.rgba.size(); i += 4)
                img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = uint8_t(100 + (i / 4 + f) % 16),
                img.rgba[i + 3] = 255;
            water.push_back(std::move(img));
        }
        return std::move(*TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, std::move(water)));
    }();
    return l;
}

// Land in patches, a sea along the top, a lake and winding roads.
const std::vector<uint8_t>& codes() {
    static const std::vector<uint8_t> c = [] {
        std::vector<uint8_t> v(size_t(W) * H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                uint8_t code = uint8_t(5 + (x / 7 + y / 5) % 10);
                if (y < 4) code = y < 2 ? 2 : 1;
                const int dx = int(x) - 40, dy = int(y) - 20;
                if (dx * dx + dy * dy < 40) code = 0;
                if ((x + y / 3) % 19 == 0 || y % 17 == 8) code = 4;
                v[size_t(y) * W + x] = code;
            }
        return v;
    }();
    return c;
}

DrawArgs view(float x0, float y0, uint8_t pass) {
    DrawArgs a;
    a.codes = codes();
    a.w = W;
    a.h = H;
    a.dest = {0, 0, float(SCREEN.w), float(SCREEN.h)};
    a.view = {x0, y0, x0 + float(SCREEN.w) / CELL, y0 + float(SCREEN.h) / CELL};
    a.animate = true;
    a.clock_ms = 1500;
    a.pass_edge = uint16_t(pass << 8);
    a.token = 1;
    return a;
}

void frame(benchmark::State& state, const std::function<void(shell::Gpu&)>& draw) {
    shell::Shell& s = shell();
    for (auto _ : state) {
        s.begin_frame();
        s.gpu().clear({0, 0, 0, 1});
        draw(s.gpu());
        s.end_frame();
        glFinish();
    }
}

// The reference: one quad per visible cell from the atlas, no blending.
void BM_CellQuads(benchmark::State& state) {
    TerrainLayer& l = layer();
    l.prepare(shell().gpu());
    const auto& atlas = l.atlas();
    frame(state, [&](shell::Gpu& gpu) {
        for (uint32_t cy = 0; cy * CELL < SCREEN.h; ++cy)
            for (uint32_t cx = 0; cx * CELL < SCREEN.w; ++cx) {
                const uint8_t code = codes()[size_t(cy + 10) * W + cx + 10];
                const float sx = float(code % 4) * atlas.slot.first + 2, sy = float(code / 4) * atlas.slot.second + 2;
                gpu.draw_quad({{float(cx) * CELL, float(cy) * CELL, CELL, CELL},
                               {sx, sy, atlas.tile.first, atlas.tile.second},
                               l.atlas_texture(),
                               {1, 1, 1, 1}});
            }
    });
}
BENCHMARK(BM_CellQuads)->Unit(benchmark::kMillisecond);

// A still view: the cached ground composited and the water laid over it.
void BM_StillFromCache(benchmark::State& state) {
    TerrainLayer& l = layer();
    shell::Gpu& gpu = shell().gpu();
    const DrawArgs fill = view(10, 10, 1);
    l.ground_target(gpu, SCREEN, 100, {}, false, 0);
    const auto plan = l.ground_target(gpu, SCREEN, 100, {}, false, 0);
    render_cache::fill(gpu, plan->current, [&] { l.draw(gpu, fill); });
    frame(state, [&](shell::Gpu& g) {
        l.ground_target(g, SCREEN, 100, {}, false, 0);
        l.draw(g, view(10, 10, 2));
        l.draw(g, view(10, 10, 3));
    });
}
BENCHMARK(BM_StillFromCache)->Unit(benchmark::kMillisecond);

// Its two halves alone: the composite, and the water overlay.
void BM_StillPass(benchmark::State& state) {
    TerrainLayer& l = layer();
    const uint8_t pass = uint8_t(state.range(0));
    frame(state, [&](shell::Gpu& g) { l.draw(g, view(10, 10, pass)); });
    state.SetLabel(pass == 2 ? "composite" : "overlay");
}
BENCHMARK(BM_StillPass)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A pan of 3 x 2 pixels a frame: the previous picture moved into the spare
// target, the uncovered bands redrawn, then composited with the water.
void BM_ScrollingFrame(benchmark::State& state) {
    TerrainLayer& l = layer();
    shell::Gpu& gpu = shell().gpu();
    int32_t sx = 0, sy = 0;
    l.ground_target(gpu, SCREEN, 200, {true, 0, 0}, false, 0);
    const auto first = l.ground_target(gpu, SCREEN, 200, {true, 0, 0}, false, 0);
    render_cache::fill(gpu, first->current, [&] { l.draw(gpu, view(10, 10, 1)); });
    frame(state, [&](shell::Gpu& g) {
        sx = (sx + 3) % 600, sy = (sy + 2) % 400;
        const auto plan = l.ground_target(g, SCREEN, 200, {true, sx, sy}, false, 0);
        const float x0 = 10 + float(sx) / CELL, y0 = 10 + float(sy) / CELL;
        if (plan && plan->kind == GroundPlan::Scroll) {
            render_cache::fill_space(g, plan->current, {0, 0, float(SCREEN.w), float(SCREEN.h)},
                                     plan->previous->texture, plan->offset.first, plan->offset.second, float(SCREEN.w),
                                     float(SCREEN.h));
            render_cache::fill(g, plan->current, [&] {
                for (const shell::IRect& b : plan->bands) {
                    g.set_scissor(b);
                    l.draw(g, view(x0, y0, 1));
                }
                g.set_scissor(std::nullopt);
            });
        } else if (plan) {
            render_cache::fill(g, plan->current, [&] { l.draw(g, view(x0, y0, 1)); });
        }
        l.draw(g, view(x0, y0, 2));
        l.draw(g, view(x0, y0, 3));
    });
}
BENCHMARK(BM_ScrollingFrame)->Unit(benchmark::kMillisecond);

// The whole cache redrawn with the neighbours shader's ground pass.
void BM_CacheFill(benchmark::State& state) {
    TerrainLayer& l = layer();
    shell::Gpu& gpu = shell().gpu();
    l.ground_target(gpu, SCREEN, 300, {}, false, 0);
    const auto plan = l.ground_target(gpu, SCREEN, 300, {}, false, 0);
    frame(state, [&](shell::Gpu& g) { render_cache::fill(g, plan->current, [&] { l.draw(g, view(10, 10, 1)); }); });
}
BENCHMARK(BM_CacheFill)->Unit(benchmark::kMillisecond);

// The whole ground straight to the screen: the neighbours shader, the cheap one.
void BM_WholeGround(benchmark::State& state) {
    TerrainLayer& l = layer();
    GROUND_BLEND = state.range(0) == 0;
    frame(state, [&](shell::Gpu& g) { l.draw(g, view(10, 10, 0)); });
    GROUND_BLEND = true;
    state.SetLabel(state.range(0) ? "cheap" : "neighbours");
}
BENCHMARK(BM_WholeGround)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The old shader over the same view, its uniforms set as the layer sets them.
void BM_OldShader(benchmark::State& state) {
    TerrainLayer& l = layer();
    shell::Gpu& gpu = shell().gpu();
    l.prepare(gpu);
    const auto maps = l.cells(gpu, codes(), W, H, {}, Keying::Token, 1);
    const auto m = make_old(gpu);
    if (!m || !maps) return state.SkipWithError("the old shader does not build");
    const auto& atlas = l.atlas();
    const float aw = float(atlas.texels.w), ah = float(atlas.texels.h);
    gpu.set_texture(*m, "Cells", maps->cells);
    gpu.set_texture(*m, "Atlas", l.atlas_texture());
    gpu.set_texture(*m, "Water", l.water_textures()[0]);
    gpu.set_texture(*m, "SnowByCode", l.snow_texture());
    const DrawArgs a = view(10, 10, 0);
    gpu.set_uniform(*m, "View", shell::Vec4{a.view[0], a.view[1], a.view[2], a.view[3]});
    gpu.set_uniform(*m, "MapSize", shell::Vec2{float(W), float(H)});
    gpu.set_uniform(*m, "CellPx", shell::Vec2{32, 32});
    gpu.set_uniform(*m, "Tile", shell::Vec2{atlas.tile.first, atlas.tile.second});
    gpu.set_uniform(*m, "Slot", shell::Vec2{atlas.slot.first, atlas.slot.second});
    gpu.set_uniform(*m, "AtlasSize", shell::Vec2{aw, ah});
    gpu.set_uniform(*m, "WaterOn", 1.0f);
    gpu.set_uniform(*m, "AtlasScale", shell::Vec2{1, 1});
    gpu.set_uniform(*m, "WaterSize", shell::Vec2{32, 32});
    gpu.set_uniform(*m, "WaterScale", shell::Vec2{3, 3});
    gpu.set_uniform(*m, "Edge", shell::Vec4{0, 0, 0, 0});
    gpu.set_uniform(*m, "Ramp", shell::Vec2{5, 7});
    gpu.set_uniform(*m, "Clock", 1.5f);
    gpu.set_uniform(*m, "Holiday", 0.0f);
    gpu.set_uniform(*m, "HolidayCheap", 0.0f);
    gpu.set_filter(l.atlas_texture(), shell::Filter::Nearest);
    frame(state, [&](shell::Gpu& g) {
        g.set_material(*m);
        g.draw_quad({a.dest, {}, maps->cells, {}});
        g.set_material(0);
    });
    gpu.delete_material(*m);
}
BENCHMARK(BM_OldShader)->Unit(benchmark::kMillisecond);

}  // namespace
