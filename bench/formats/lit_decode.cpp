// A coded LIT picture against stb_image decoding a JPEG of the same picture
// and size (1024 x 768).
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>

#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/lit.hpp"

namespace {

constexpr uint32_t W = 1024, H = 768;

// Smooth art with some detail: most blocks keep a few coefficients.
double luma(uint32_t x, uint32_t y) {
    return 128 + 60 * std::sin(x * 0.02) * std::cos(y * 0.03) + 20 * std::sin(x * 0.3 + y * 0.2);
}

std::vector<uint8_t> lit_file() {
    std::vector<double> y(W * H), cb(W / 2 * H / 2), cr(W / 2 * H / 2);
    for (uint32_t j = 0; j < H; ++j)
        for (uint32_t i = 0; i < W; ++i) y[j * W + i] = luma(i, j);
    for (uint32_t j = 0; j < H / 2; ++j)
        for (uint32_t i = 0; i < W / 2; ++i) {
            cb[j * (W / 2) + i] = 128 + 30 * std::sin(i * 0.05);
            cr[j * (W / 2) + i] = 128 + 30 * std::cos(j * 0.04);
        }
    uint8_t q[64];
    for (int i = 0; i < 64; ++i) q[i] = uint8_t(i == 0 ? 16 : 8 + i);
    return enc::lit(W, H, y, cb, cr, true, nullptr, q);
}

std::vector<uint8_t> jpeg_file() {
    std::vector<uint8_t> rgb(W * H * 3);
    for (uint32_t j = 0; j < H; ++j)
        for (uint32_t i = 0; i < W; ++i) {
            uint8_t v = uint8_t(std::clamp(luma(i, j), 0.0, 255.0));
            rgb[3 * (j * W + i)] = v;
            rgb[3 * (j * W + i) + 1] = uint8_t(v / 2 + 60);
            rgb[3 * (j * W + i) + 2] = uint8_t(255 - v);
        }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int n) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
        },
        &out, int(W), int(H), 3, rgb.data(), 75);
    return out;
}

void BM_lit_decode(benchmark::State& state) {
    auto bytes = lit_file();
    size_t nonzero = 0, blocks = (W / 8) * (H / 8) + 2 * (W / 16) * (H / 16);
    for (size_t i = 16; i < bytes.size(); ++i) nonzero += bytes[i] != 0;
    for (auto _ : state) benchmark::DoNotOptimize(qm::gfx::decode_lit(bytes));
    state.counters["coefficients_per_block"] = double(nonzero - 3 * 128) / double(blocks);
}

void BM_stb_jpeg_decode(benchmark::State& state) {
    auto bytes = jpeg_file();
    for (auto _ : state) {
        int w, h, c;
        uint8_t* p = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(p);
        stbi_image_free(p);
    }
}

}  // namespace

BENCHMARK(BM_lit_decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stb_jpeg_decode)->Unit(benchmark::kMillisecond);
