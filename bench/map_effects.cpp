// The map effects at 1280 x 800 on the offscreen GL driver (Mesa's software
// renderer), each against a plain copy pass of the same size: flat mist and
// cloud shadows (aim: within 2x), cloud and billow mist and the weather (aim:
// within 4x). Each pass ends with a read-back of one pixel row so the GPU
// work is inside the timing. Also the cloud threshold by a full sort against
// nth_element (the same index). The title's snow split into its flake tiles
// and veil against its one full-screen pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/cloud_shadow/cloud_shadow.hpp"
#include "ui/mist/mist.hpp"
#include "ui/shell/shell.hpp"
#include "ui/weather/menu_snow.hpp"
#include "ui/weather/weather.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui;

struct Gl {
    std::unique_ptr<shell::Shell> window;
    shell::TextureId picture = 0, fog = 0;
};

Gl& gl() {
    static Gl g = [] {
        Gl out;
        shell::WindowConfig config;
        config.width = 1280;
        config.height = 800;
        config.vsync = false;
        auto opened = shell::open_window(config);
        if (!opened) return out;
        out.window = std::move(*opened);
        shell::set_active(out.window.get());
        auto& gpu = out.window->gpu();
        std::vector<uint8_t> px(size_t(1280) * 800 * 4, 128);
        out.picture = gpu.create_texture(1280, 800, px, shell::Filter::Nearest);
        std::vector<uint8_t> fog(size_t(64) * 48 * 4, 0);
        for (size_t i = 0; i < 64 * 48; ++i) fog[4 * i + 3] = uint8_t(i % 64 < 20 ? 0 : 255);
        out.fog = gpu.create_texture(64, 48, fog, shell::Filter::Linear);
        return out;
    }();
    return g;
}

// Draws one pass and waits for it: a read-back of the screen.
template <class F>
void run(benchmark::State& state, F pass) {
    Gl& g = gl();
    if (!g.window) {
        state.SkipWithError("no offscreen window");
        return;
    }
    auto& gpu = g.window->gpu();
    // Materials, textures and the cloud threshold are made on first use.
    g.window->begin_frame();
    pass(gpu, g);
    gpu.flush();
    g.window->end_frame();
    for (auto _ : state) {
        g.window->begin_frame();
        pass(gpu, g);
        gpu.flush();
        benchmark::DoNotOptimize(gpu.read_screen().rgba.data());
        g.window->end_frame();
    }
}

mist::FogDraw fog_draw(const Gl& g) { return {g.fog, {64, 48}, {0, 0, 1280, 800}, {0, 0, 64, 48}, {1, 1, 1}, 1}; }

void Copy(benchmark::State& s) {
    run(s, [](shell::Gpu& gpu, const Gl& g) { gpu.draw_quad({{0, 0, 1280, 800}, {}, g.picture, {1, 1, 1, 1}}); });
}
void MistFlat(benchmark::State& s) {
    mist::MODE.slot() = mist::MistMode::Flat;
    run(s, [](shell::Gpu& gpu, const Gl& g) { mist::draw(gpu, fog_draw(g)); });
}
void MistClouds(benchmark::State& s) {
    mist::MODE.slot() = mist::MistMode::Clouds;
    run(s, [](shell::Gpu& gpu, const Gl& g) { mist::draw(gpu, fog_draw(g)); });
}
void MistBillows(benchmark::State& s) {
    mist::MODE.slot() = mist::MistMode::Billows;
    run(s, [](shell::Gpu& gpu, const Gl& g) { mist::draw(gpu, fog_draw(g)); });
}
void CloudShadows(benchmark::State& s) {
    cloud_shadow::ON = true;
    run(s, [](shell::Gpu& gpu, const Gl& g) {
        cloud_shadow::Draw d;
        d.hom = {1 / 20.0f, 0, 0, 0, 1 / 20.0f, 0, 0, 0, 1};
        d.fog = g.fog;
        d.map_size = {64, 48};
        d.screen = {0, 0, 1280, 800};
        d.row_height = 1;
        d.strength = 1;
        cloud_shadow::draw(gpu, d);
    });
}
// The weather as the world view draws it: every kind at full strength over
// four bands of land, the zoom of 20 pixels a cell, the visible cells those
// the fog leaves seen (or the whole map).
void weather_pass(benchmark::State& s, bool all_seen) {
    std::vector<uint8_t> codes(64 * 48);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(std::array{14, 8, 5, 11}[(i % 64) / 16]);
    const auto masks = weather::mask_texels(codes, false);
    Gl& g = gl();
    if (!g.window) return s.SkipWithError("no offscreen window");
    auto& gpu = g.window->gpu();
    const auto wt = gpu.create_texture(64, 48, masks.weather, shell::Filter::Nearest);
    const auto lt = gpu.create_texture(64, 48, masks.lowland, shell::Filter::Nearest);
    const auto boxes = weather::mask_boxes(masks, 64);
    run(s, [&](shell::Gpu& gp, const Gl& g) {
        weather::Draw d;
        d.hom = {1 / 20.0f, 0, 0, 0, 1 / 20.0f, 0, 0, 0, 1};
        d.weather = wt, d.lowland = lt;
        if (!all_seen) d.fog = g.fog;
        d.map_size = {64, 48};
        d.screen = {0, 0, 1280, 800};
        d.visible = {0, 0, all_seen ? 64 : 20, 48};
        d.boxes = boxes;
        d.levels.v = {1, 1, 1, 1, 1};
        d.row_height = 1;
        d.sun = 1;
        d.zoom = 20 / 32.0f;
        weather::draw(gp, d);
    });
}
void Weather(benchmark::State& s) { weather_pass(s, false); }
void WeatherAllSeen(benchmark::State& s) { weather_pass(s, true); }

void menu_snow(benchmark::State& s, bool split) {
    double t = 3;
    run(s, [&](shell::Gpu& gpu, const Gl&) {
        gpu.draw_quad({{0, 0, 1280, 800}, {}, gl().picture, {1, 1, 1, 1}});
        const auto restore = [&] { gpu.set_camera(shell::Camera2D::from_rect({0, 0, 1280, 800})); };
        weather::draw_menu_snow(false, 1280, 800, t += 1 / 60.0, split ? std::function<void()>(restore) : nullptr);
    });
}
void MenuSnowWhole(benchmark::State& s) { menu_snow(s, false); }
void MenuSnowSplit(benchmark::State& s) { menu_snow(s, true); }

const std::vector<uint8_t>& noise() {
    static const auto n = mist::bake_noise();
    return n;
}
void ThresholdBySort(benchmark::State& s) {
    for (auto _ : s) {
        std::vector<float> d;
        for (size_t i = 0; i + 1 < noise().size(); i += 16)
            d.push_back(0.65f * noise()[i] / 255 + 0.35f * noise()[i + 1] / 255);
        std::sort(d.begin(), d.end());
        benchmark::DoNotOptimize(d[size_t((1 - 0.28) * double(d.size()))]);
    }
}
void ThresholdByNthElement(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(cloud_shadow::threshold_of(noise(), 0.28f));
}

BENCHMARK(Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(MistFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(CloudShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(MistClouds)->Unit(benchmark::kMillisecond);
BENCHMARK(MistBillows)->Unit(benchmark::kMillisecond);
BENCHMARK(Weather)->Unit(benchmark::kMillisecond);
BENCHMARK(WeatherAllSeen)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuSnowWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuSnowSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(ThresholdBySort)->Unit(benchmark::kMillisecond);
BENCHMARK(ThresholdByNthElement)->Unit(benchmark::kMillisecond);

}  // namespace
