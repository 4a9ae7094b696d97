// The title backdrop and the hall page beside references doing the same work:
//  - enlarge 640 x 480 to 1170 x 2532 against the same passes with the
//    Lanczos weights worked out again for every pixel (aim: 0.35 times);
//  - a hall page through the subtraction tables against the same page by
//    channel arithmetic (aim: at most 1.0 times, else the arithmetic
//    replaces the tables: it does, at about 1.015 times here);
//  - the enlarged backdrop drawn through the interface against bare GL
//    replaying its batches (aim: at most 1.3 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <vector>

#include "bench/support/paired.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "ui/kit/text/hall_ink/hall_ink.hpp"
#include "ui/kit/controls/menu_backdrop/enlarge.hpp"
#include "ui/kit/controls/menu_backdrop/menu_backdrop.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui;
using menu_backdrop::Axis;
using menu_backdrop::Work;

std::vector<uint8_t> picture(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 13);
    return px;
}

// The reference resampler: the same rule, the weights worked out for every
// output pixel instead of once an output position.
Work resample_per_pixel(const Work& in, uint32_t n, Axis axis) {
    const bool across = axis == Axis::Horizontal;
    const uint32_t m = across ? in.w : in.h;
    Work out{across ? n : in.w, across ? in.h : n, {}};
    out.rgb.resize(size_t(out.w) * out.h * 3);
    const double scale = double(n) / m, f = std::max(1 / scale + 1e-12, 1.0), support = 3 * f;
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            const uint32_t i = across ? x : y;
            const double centre = (i + 0.5) / scale + 1e-12;
            const uint32_t left = uint32_t(std::max(centre - support + 0.5, 0.0));
            uint32_t right = uint32_t(std::min(centre + support + 0.5, double(m)));
            right = std::min(std::max(right, left + 1), m);
            double w[64], sum = 0;
            for (uint32_t j = left; j < right; ++j)
                sum += w[j - left] = menu_backdrop::lanczos3((j - centre + 0.5) / f);
            for (int c = 0; c < 3; ++c) {
                double acc = 0;
                for (uint32_t j = left; j < right; ++j) {
                    const size_t at = across ? (size_t(y) * in.w + j) * 3 : (size_t(j) * in.w + x) * 3;
                    acc += (sum != 0 && sum != 1 ? w[j - left] / sum : w[j - left]) * in.rgb[at + size_t(c)];
                }
                out.rgb[(size_t(y) * out.w + x) * 3 + size_t(c)] = menu_backdrop::to16(acc);
            }
        }
    return out;
}

std::vector<uint8_t> enlarge_per_pixel(const std::vector<uint8_t>& px, uint32_t w, uint32_t h, uint32_t tw,
                                       uint32_t th) {
    Work src{w, h, std::vector<uint16_t>(size_t(w) * h * 3)};
    for (size_t p = 0; p < size_t(w) * h; ++p)
        for (size_t c = 0; c < 3; ++c) src.rgb[p * 3 + c] = uint16_t(px[p * 4 + c] * 257);
    const bool across_first = double(tw) / w > double(th) / h;
    const Work res = across_first
                         ? resample_per_pixel(resample_per_pixel(src, tw, Axis::Horizontal), th, Axis::Vertical)
                         : resample_per_pixel(resample_per_pixel(src, th, Axis::Vertical), tw, Axis::Horizontal);
    const std::vector<double> k = menu_backdrop::kernel();
    const Work blur = menu_backdrop::convolve(menu_backdrop::convolve(res, k, Axis::Horizontal), k, Axis::Vertical);
    std::vector<uint8_t> out(size_t(tw) * th * 4);
    for (size_t p = 0; p < size_t(tw) * th; ++p) {
        for (size_t c = 0; c < 3; ++c)
            out[p * 4 + c] = uint8_t(menu_backdrop::sharpen(res.rgb[p * 3 + c], blur.rgb[p * 3 + c]) / 257);
        out[p * 4 + 3] = 255;
    }
    return out;
}

void Enlarge(benchmark::State& state) {
    const std::vector<uint8_t> px = picture(640, 480);
    const auto reference = [&] { benchmark::DoNotOptimize(enlarge_per_pixel(px, 640, 480, 1170, 2532)); };
    const auto ours = [&] { benchmark::DoNotOptimize(menu_backdrop::enlarge(px, 640, {0, 0, 640, 480}, 1170, 2532)); };
    // The same bytes either way.
    if (enlarge_per_pixel(px, 640, 480, 117, 253) != *menu_backdrop::enlarge(px, 640, {0, 0, 640, 480}, 117, 253))
        return state.SkipWithError("the passes differ from the reference");
    morvek_bench::paired(state, reference, ours);
}
BENCHMARK(Enlarge)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// A page of the hall list's size, its paper, strips and twelve lines.
struct HallScene {
    hall_ink::Page page;
    qm_font::BitmapFont font;
    HallScene() {
        page.width = 572, page.height = 200, page.column = 556;
        page.background = {picture(256, 256), 256, 256};
        page.sides =
            std::pair{hall_ink::Picture{picture(32, 512), 32, 512}, hall_ink::Picture{picture(32, 512), 32, 512}};
        font.width = 160;
        font.mask = picture(160, 4);
        font.mask.resize(160 * 16);
        for (size_t i = 0; i < font.mask.size(); ++i) font.mask[i] = font.mask[i] > 128 ? font.mask[i] : 0;
        for (char32_t c = U'a'; c <= U'z'; ++c) font.glyphs[c] = {uint32_t(c - U'a') * 6, 0, 6, 14};
        font.glyphs[U' '] = {156, 0, 4, 14};
        font.baseline = 12;
        for (int i = 0; i < 12; ++i)
            page.lines.push_back({"the lost bell of harrowgate and the wolves",
                                  {uint8_t(i % 2 ? 255 : 155), 255, 155},
                                  float(4 + 16 * i),
                                  i == 3});
    }
};

void HallPage(benchmark::State& state) {
    static const HallScene s;
    const auto channels = [&] { benchmark::DoNotOptimize(hall_ink::draw(s.page, s.font, hall_ink::Blend::Channels)); };
    const auto tables = [&] { benchmark::DoNotOptimize(hall_ink::draw(s.page, s.font, hall_ink::Blend::Tables)); };
    if (hall_ink::draw(s.page, s.font, hall_ink::Blend::Channels).rgba != hall_ink::draw(s.page, s.font).rgba)
        return state.SkipWithError("the tables differ from the arithmetic");
    morvek_bench::paired(state, channels, tables);
}
BENCHMARK(HallPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// The title's castle enlarged to the window, drawn through the smooth
// material, against its batches replayed in bare GL.
void EnlargedBackdrop(benchmark::State& state) {
    shell::WindowConfig config;
    config.width = 1280, config.height = 800, config.vsync = false;
    static std::unique_ptr<shell::Shell> window = [&] {
        auto opened = shell::open_window(config);
        return opened ? std::move(*opened) : nullptr;
    }();
    if (!window) return state.SkipWithError("no offscreen window");
    shell::set_active(window.get());
    gallery::use_synthetic_art();
    const auto draw = [&] { return menu_backdrop::show(0, 0, 256, 192, 0, 0, 1280, 800, {1, 1, 1, 1}); };
    // The copy is made off the main thread over the first frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (bool shown = false; !shown && std::chrono::steady_clock::now() < until;) {
        window->begin_frame();
        shown = draw();
        window->end_frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto& gpu = window->gpu();
    window->begin_frame();
    gpu.mark_batches();
    if (!draw()) return state.SkipWithError("the enlarged castle never came");
    morvek_bench::GlReplay replay = morvek_bench::GlReplay::capture(gpu, gpu.save_batches());
    window->end_frame();
    state.counters["calls"] = double(replay.calls());
    const auto frame = [&](auto&& body) {
        window->begin_frame();
        body();
        window->end_frame();
        glFinish();
    };
    morvek_bench::paired(
        state, [&] { frame([&] { (void)replay.draw(); }); }, [&] { frame(draw); });
    shell::set_active(nullptr);
}
BENCHMARK(EnlargedBackdrop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
