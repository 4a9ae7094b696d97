// A warm read of picture-cache entries (check hash, bounds, LZ4 block
// decompression) against liblz4 decompressing the same blocks alone.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <unistd.h>

#include <filesystem>

#include "../tests/qm/gfx/encoders.hpp"
#include "qm/gfx/picture_cache.hpp"

namespace {

namespace pc = qm::gfx::picture_cache;

// 16 pictures of 512 x 512 (16 MiB of RGBA) per entry.
std::vector<qm::gfx::Image> pictures() {
    std::vector<qm::gfx::Image> v;
    for (int i = 0; i < 16; ++i) v.push_back(enc::nibble_picture(512, 512, uint32_t(i)));
    // Art compresses; keep runs of equal pixels in it.
    for (auto& im : v)
        for (size_t p = 0; p < im.rgba.size(); p += 64) std::fill(im.rgba.begin() + p + 16, im.rgba.begin() + p + 64, im.rgba[p]);
    return v;
}

struct Fixture {
    std::filesystem::path folder;
    std::vector<qm::gfx::Image> pics = pictures();
    std::vector<std::vector<char>> blocks;
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("morvek-bench-mvpc-" + std::to_string(::getpid()));
        pc::write(folder, 1, pics);
        for (auto& p : pics) {
            std::vector<char> b(size_t(LZ4_compressBound(int(p.rgba.size()))));
            int n = LZ4_compress_default(reinterpret_cast<const char*>(p.rgba.data()), b.data(), int(p.rgba.size()), int(b.size()));
            b.resize(size_t(n));
            blocks.push_back(std::move(b));
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_mvpc_warm_read(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(pc::read(f.folder, 1));
    state.SetBytesProcessed(int64_t(state.iterations() * 16 * 512 * 512 * 4));
}

void BM_lz4_decompress(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        // All pictures held at once in unset picture buffers, as a read
        // returns them.
        std::vector<qm::gfx::PixelBytes> outs(f.blocks.size());
        for (size_t i = 0; i < f.blocks.size(); ++i) {
            outs[i].resize(f.pics[i].rgba.size());
            benchmark::DoNotOptimize(LZ4_decompress_safe(f.blocks[i].data(), reinterpret_cast<char*>(outs[i].data()),
                                                         int(f.blocks[i].size()), int(outs[i].size())));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * 16 * 512 * 512 * 4));
}

}  // namespace

BENCHMARK(BM_mvpc_warm_read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lz4_decompress)->Unit(benchmark::kMillisecond);
