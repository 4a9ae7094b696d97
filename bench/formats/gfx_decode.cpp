// Picture decoding against a plain copy of the RGBA bytes it produces: UGS
// animation frames, a 24-bit BMP and an SPI square.
#include <benchmark/benchmark.h>

#include <cstring>

#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/bmp.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/spi.hpp"
#include "formats/qm/gfx/ugs.hpp"

namespace {

using qm::gfx::Image;

std::vector<uint8_t> bmp24(const Image& im) {
    std::vector<uint8_t> o = {'B', 'M'};
    enc::le32(o, 0);
    enc::le32(o, 0);
    enc::le32(o, 54);
    enc::le32(o, 40);
    enc::le32(o, im.width);
    enc::le32(o, im.height);
    enc::le16(o, 1);
    enc::le16(o, 24);
    for (int i = 0; i < 6; ++i) enc::le32(o, 0);
    uint32_t stride = (im.width * 3 + 3) / 4 * 4;
    for (uint32_t y = 0; y < im.height; ++y) {
        for (uint32_t x = 0; x < im.width; ++x) {
            const uint8_t* p = im.rgba.data() + 4 * (y * im.width + x);
            o.insert(o.end(), {p[2], p[1], p[0]});
        }
        o.resize(o.size() + stride - im.width * 3);
    }
    return o;
}

// The reference: the decoded bytes copied into fresh picture buffers, one a
// frame, left unset before the copy as the decoders leave theirs.
void copy_rgba(benchmark::State& state, size_t bytes, size_t pieces = 1) {
    std::vector<uint8_t> src(bytes, 7);
    const size_t each = bytes / pieces;
    for (auto _ : state) {
        std::vector<qm::gfx::PixelBytes> dst(pieces);
        for (size_t i = 0; i < pieces; ++i) {
            dst[i].resize(each);
            std::memcpy(dst[i].data(), src.data() + i * each, each);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// 64 frames of 128 x 128.
const std::vector<Image>& frames() {
    static const std::vector<Image> f = [] {
        std::vector<Image> v;
        for (int i = 0; i < 64; ++i) v.push_back(enc::nibble_picture(128, 128, uint32_t(i + 1)));
        return v;
    }();
    return f;
}

void BM_ugs_decode(benchmark::State& state) {
    auto bytes = enc::ugs(frames());
    for (auto _ : state) benchmark::DoNotOptimize(qm::gfx::decode_ugs(bytes));
    state.SetBytesProcessed(int64_t(state.iterations() * 64 * 128 * 128 * 4));
}
void BM_ugs_memcpy(benchmark::State& state) { copy_rgba(state, 64 * 128 * 128 * 4, 64); }

void BM_bmp_decode(benchmark::State& state) {
    auto bytes = bmp24(enc::nibble_picture(1024, 768));
    for (auto _ : state) benchmark::DoNotOptimize(qm::gfx::decode_bmp(bytes));
    state.SetBytesProcessed(int64_t(state.iterations() * 1024 * 768 * 4));
}
void BM_bmp_memcpy(benchmark::State& state) { copy_rgba(state, 1024 * 768 * 4); }

void BM_spi_decode(benchmark::State& state) {
    auto bytes = enc::spi(enc::nibble_picture(512, 512));
    for (auto _ : state) benchmark::DoNotOptimize(qm::gfx::decode_spi(bytes));
    state.SetBytesProcessed(int64_t(state.iterations() * 512 * 512 * 4));
}
void BM_spi_memcpy(benchmark::State& state) { copy_rgba(state, 512 * 512 * 4); }

}  // namespace

BENCHMARK(BM_ugs_decode);
BENCHMARK(BM_ugs_memcpy);
BENCHMARK(BM_bmp_decode);
BENCHMARK(BM_bmp_memcpy);
BENCHMARK(BM_spi_decode);
BENCHMARK(BM_spi_memcpy);
