// The depth card work of one picture: the network's input (alpha over grey,
// Catmull-Rom to the square, normalisation) beside a run of the tiny test
// network at 266 and 518; and the card cutting's region merges on a region
// graph beside the whole-picture reference, on a noisy 512 × 512 depth map.
#include <benchmark/benchmark.h>

#include <random>

#include "formats/depth/cut/cut.hpp"
#include "formats/depth/model/model.hpp"
#include "support/formats/depth/cut/merge_whole.hpp"
#include "support/source_dir.hpp"

namespace {

qm::gfx::Image picture(uint32_t w, uint32_t h) {
    std::mt19937 rng(1);
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(4) * w * h);
    for (auto& b : im.rgba) b = uint8_t(rng());
    return im;
}

void BM_DepthPreprocess(benchmark::State& state) {
    const qm::gfx::Image im = picture(200, 160);
    for (auto _ : state) benchmark::DoNotOptimize(depth::model::input_tensor(im, uint32_t(state.range(0))));
}
BENCHMARK(BM_DepthPreprocess)->Arg(266)->Arg(518)->Unit(benchmark::kMillisecond);

void BM_DepthInference(benchmark::State& state) {
    const uint32_t n = uint32_t(state.range(0));
    const std::vector<float> input = depth::model::input_tensor(picture(200, 160), n);
    auto plan = depth::model::load_plan(std::string(MORVEK_TEST_DATA) + "/depth/good.onnx", n);
    if (!plan) {
        state.SkipWithError(plan.error().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize((*plan)->run(input));
}
BENCHMARK(BM_DepthInference)->Arg(266)->Arg(518)->Unit(benchmark::kMillisecond);

// 512 × 512, 8 × 8 blocks of six depth levels with a few holes: about two
// thousand first regions, all below the minimum area.
depth::cut::Regions noisy() {
    const uint32_t w = 512, h = 512;
    std::mt19937 rng(7);
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(4) * w * h);
    std::vector<float> d(size_t(w) * h);
    std::vector<float> block(64 * 64);
    for (float& b : block) b = float(rng() % 6) / 5;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            im.rgba[4 * i + 3] = rng() % 50 ? 255 : 0;
            d[i] = block[(y / 8) * 64 + x / 8];
        }
    return depth::cut::grow(im, d);
}

void BM_DepthMergeGraph(benchmark::State& state) {
    const depth::cut::Regions start = noisy();
    state.counters["regions"] = double(start.count);
    for (auto _ : state) {
        depth::cut::Regions r = start;
        benchmark::DoNotOptimize(depth::cut::merge(r, 512, 512));
    }
}
BENCHMARK(BM_DepthMergeGraph)->Unit(benchmark::kMillisecond);

void BM_DepthMergeWholePicture(benchmark::State& state) {
    const depth::cut::Regions start = noisy();
    for (auto _ : state) {
        depth::cut::Regions r = start;
        benchmark::DoNotOptimize(morvek_test::depth_cut::merge_whole(r, 512, 512));
    }
}
BENCHMARK(BM_DepthMergeWholePicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
