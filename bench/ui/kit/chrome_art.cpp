// Window art: the pixel effects against a plain copy of the same bytes; the
// budgeted warm-up against uploading every picture at once; the map-object
// atlas of 5,000 sprites, and its half and quarter copies against OpenCV's
// area resize of the same sprites.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/transform.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace {

qm::gfx::Image noise_picture(uint32_t w, uint32_t h, uint32_t seed) {
    qm::gfx::Image img = qm::gfx::unset(w, h);
    for (auto& b : img.rgba) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return img;
}

const qm::gfx::Image& window_picture() {
    static const qm::gfx::Image p = noise_picture(256, 256, 3);
    return p;
}

void BM_Effect(benchmark::State& state) {
    const int effect = int(state.range(0));
    for (auto _ : state) {
        qm::gfx::Image copy = window_picture();
        ui::chrome::transform(copy, effect);
        benchmark::DoNotOptimize(copy.rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(window_picture().rgba.size()));
}
BENCHMARK(BM_Effect)->DenseRange(1, 11);

void BM_EffectReferenceMemcpy(benchmark::State& state) {
    const qm::gfx::Image& src = window_picture();
    std::vector<uint8_t> dst(src.rgba.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.rgba.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.rgba.size()));
}
BENCHMARK(BM_EffectReferenceMemcpy);

// 116 window pictures of 64 x 64 in memory.
void fill_window_art(ui::chrome::MemoryPictures& pics) {
    uint32_t seed = 1;
    for (std::string_view path : ui::chrome::WINDOW_ART)
        pics.put("Graphics/" + std::string(path), noise_picture(64, 64, seed++));
}

void BM_WarmUpBudgeted(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        morvek_test::ArtScreen screen;
        screen.open();
        fill_window_art(*screen.pics);
        ui::chrome::set_install("/memory");
        state.ResumeTiming();
        int frames = 0;
        while (!ui::chrome::WARM.with_borrow([](const auto& q) { return q.empty(); })) {
            ui::chrome::warm(4.0);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
        state.PauseTiming();
        screen.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarmUpBudgeted)->Unit(benchmark::kMillisecond);

void BM_WarmUpReferenceAllAtOnce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        morvek_test::ArtScreen screen;
        screen.open();
        fill_window_art(*screen.pics);
        std::vector<qm::gfx::Image> pictures;
        for (std::string_view path : ui::chrome::WINDOW_ART)
            if (path.ends_with(".lit")) pictures.push_back(noise_picture(64, 64, 9));
        state.ResumeTiming();
        for (const auto& p : pictures) benchmark::DoNotOptimize(ui::chrome::make_texture(p));
        state.PauseTiming();
        screen.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarmUpReferenceAllAtOnce)->Unit(benchmark::kMillisecond);

const std::vector<qm::gfx::ObjectSprite>& sprites() {
    static const std::vector<qm::gfx::ObjectSprite> s = [] {
        std::vector<qm::gfx::ObjectSprite> out;
        uint32_t seed = 5;
        for (uint32_t i = 0; i < 5000; ++i) {
            seed = seed * 1103515245u + 12345u;
            qm::gfx::ObjectSprite sp;
            sp.kind = i % 7 == 0 ? 1 : 0;
            sp.variant = (i / 256) % 256;
            sp.aux = i % 256;
            sp.picture = noise_picture(8 + (seed >> 16) % 40, 8 + (seed >> 8) % 40, seed);
            out.push_back(std::move(sp));
        }
        return out;
    }();
    return s;
}

void BM_AtlasBuild5000(benchmark::State& state) {
    ui::shell::RecordingGpu gpu;
    gpu.set_max_texture_size(16384);
    for (auto _ : state) {
        auto atlas = ui::qm_art::build_atlas(sprites(), gpu);
        benchmark::DoNotOptimize(atlas);
        if (atlas) gpu.delete_texture(atlas->texture.id);
    }
}
BENCHMARK(BM_AtlasBuild5000)->Unit(benchmark::kMillisecond);

void BM_AtlasCopies5000(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& s : sprites())
            for (uint32_t f : {2u, 4u}) benchmark::DoNotOptimize(ui::qm_art::downscale(s.picture, f));
}
BENCHMARK(BM_AtlasCopies5000)->Unit(benchmark::kMillisecond);

void BM_AtlasCopiesReferenceOpenCvArea(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& s : sprites()) {
            const cv::Mat src(int(s.picture.height), int(s.picture.width), CV_8UC4,
                              const_cast<uint8_t*>(s.picture.rgba.data()));
            for (int f : {2, 4}) {
                cv::Mat dst;
                cv::resize(src, dst, cv::Size((src.cols + f - 1) / f, (src.rows + f - 1) / f), 0, 0, cv::INTER_AREA);
                benchmark::DoNotOptimize(dst.data);
            }
        }
}
BENCHMARK(BM_AtlasCopiesReferenceOpenCvArea)->Unit(benchmark::kMillisecond);

}  // namespace
