// A warm read of picture-cache entries (the file read, the whole-file check
// hash, bounds, LZ4 block decompression) against a reference doing the same
// file read and the same hash, then liblz4 decompressing the blocks; and
// against liblz4 alone, the floor.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/picture_cache.hpp"

namespace {

namespace pc = qm::gfx::picture_cache;

// 16 pictures of 512 x 512 (16 MiB of RGBA) per entry.
std::vector<qm::gfx::Image> pictures() {
    std::vector<qm::gfx::Image> v;
    for (int i = 0; i < 16; ++i) v.push_back(enc::nibble_picture(512, 512, uint32_t(i)));
    // Art compresses; keep runs of equal pixels in it.
    for (auto& im : v)
        for (size_t p = 0; p < im.rgba.size(); p += 64)
            std::fill(im.rgba.begin() + p + 16, im.rgba.begin() + p + 64, im.rgba[p]);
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
            int n = LZ4_compress_default(reinterpret_cast<const char*>(p.rgba.data()), b.data(), int(p.rgba.size()),
                                         int(b.size()));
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

// The read's own work without its format: the same whole-file read into an
// unset buffer, the same check hash over it, and the same blocks (found at
// offsets known beforehand) decompressed into unset picture buffers.
void BM_read_hash_and_lz4(benchmark::State& state) {
    auto& f = fixture();
    const std::string path = pc::entry_path(f.folder, 1).string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const off_t n = ::lseek(fd, 0, SEEK_END);
        std::unique_ptr<uint8_t[]> buf(new uint8_t[size_t(n)]);
        const ssize_t got = ::pread(fd, buf.get(), size_t(n), 0);
        ::close(fd);
        benchmark::DoNotOptimize(pc::cache_hash(buf.get(), size_t(got) - 8));
        std::vector<qm::gfx::PixelBytes> outs(f.blocks.size());
        size_t at = 20;
        bool whole = true;
        for (size_t i = 0; i < f.blocks.size(); ++i) {
            at += 12;
            outs[i].resize(f.pics[i].rgba.size());
            const int out = LZ4_decompress_safe(reinterpret_cast<const char*>(buf.get() + at),
                                                reinterpret_cast<char*>(outs[i].data()), int(f.blocks[i].size()),
                                                int(outs[i].size()));
            whole &= out == int(outs[i].size());
            at += f.blocks[i].size();
        }
        // A block found at the wrong place would fail fast and flatter the reference.
        if (!whole) state.SkipWithError("the entry's blocks are not where the reference looks");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * 16 * 512 * 512 * 4));
}

}  // namespace

BENCHMARK(BM_read_hash_and_lz4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mvpc_warm_read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lz4_decompress)->Unit(benchmark::kMillisecond);
