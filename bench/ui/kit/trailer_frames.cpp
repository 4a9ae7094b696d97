// A trailer frame at 1920 x 1080, in turns with its reference:
// - capture: the alpha made opaque, the hash line (rows walked bottom-up)
//   and the rows piped into an encoder, against one OpenSSL digest of the
//   buffer and one write of it into the same kind of pipe (both read back
//   the same picture, so the read-back is left out of both);
// - PNG: the frame's PNG file as the trailer writes it, against libpng's
//   simplified writer straight to a file at the same (default) level.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/support/paired.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/reports/trailer/sinks.hpp"
#include "ui/shell/opaque.hpp"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t W = 1920, H = 1080;

// A map-like frame: smooth ground, a grain and edges, so the PNG filter and
// deflate have the work a real frame gives them.
std::vector<uint8_t> frame() {
    std::vector<uint8_t> px(size_t(W) * H * 4);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t grain = uint8_t(seed >> 29);
            uint8_t* p = &px[(size_t(y) * W + x) * 4];
            const bool edge = (x / 48 + y / 40) % 7 == 0;
            p[0] = uint8_t(60 + x * 80 / W + grain + (edge ? 40 : 0));
            p[1] = uint8_t(90 + y * 60 / H + grain);
            p[2] = uint8_t(40 + ((x + y) & 31) + grain);
            p[3] = uint8_t(seed >> 24);  // as read back: the alpha is whatever the target held
        }
    return px;
}

// "ffmpeg" as an encoder that takes every byte and keeps none.
struct FakeEncoder {
    morvek_test::TempDir dir;
    std::string old_path;
    FakeEncoder() {
        const fs::path script = dir.path() / "ffmpeg";
        std::ofstream(script) << "#!/bin/sh\nexec cat >/dev/null\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* p = std::getenv("PATH");
        old_path = p ? p : "";
        ::setenv("PATH", (dir.path().string() + ":" + old_path).c_str(), 1);
    }
    ~FakeEncoder() { ::setenv("PATH", old_path.c_str(), 1); }
};

bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

void Capture(benchmark::State& state) {
    FakeEncoder fake;
    const std::vector<uint8_t> shown = frame();
    ui::trailer::SinkPlan plan;
    plan.out = (fake.dir.path() / "clip.mp4").string();
    plan.hashes = (fake.dir.path() / "h").string();
    plan.encoder = "libx264";
    plan.width = W, plan.height = H, plan.fps = 60;
    auto sinks = ui::trailer::Sinks::open(plan);
    if (!sinks.ok()) return state.SkipWithError(sinks.error().c_str());
    auto reference_pipe = ui::trailer::spawn({"cat"}, true);
    if (!reference_pipe.ok()) return state.SkipWithError(reference_pipe.error().c_str());
    ui::trailer::Child cat = reference_pipe.value();
    std::vector<uint8_t> a = shown, b = shown;
    uint64_t n = 0;
    const auto reference = [&] {
        unsigned char md[SHA256_DIGEST_LENGTH];
        SHA256(a.data(), a.size(), md);
        benchmark::DoNotOptimize(md);
        write_all(cat.input, a.data(), a.size());
    };
    const auto ours = [&] {
        b = shown;  // a fresh read-back each frame
        ui::shell::make_opaque(b);
        benchmark::DoNotOptimize(sinks.value().write(n++, W, H, b));
    };
    const auto fresh = [&] { a = shown; };
    morvek_bench::paired(
        state, [&] { fresh(), reference(); }, ours);
    ui::trailer::finish_child(cat);
}

void Png(benchmark::State& state) {
    morvek_test::TempDir dir;
    std::vector<uint8_t> shown = frame();
    for (size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;
    ui::trailer::SinkPlan plan;
    plan.frames = (dir.path() / "f").string();
    plan.width = W, plan.height = H, plan.fps = 60;
    auto sinks = ui::trailer::Sinks::open(plan);
    if (!sinks.ok()) return state.SkipWithError(sinks.error().c_str());
    const std::string path = (dir.path() / "reference.png").string();
    const auto reference = [&] {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = W, image.height = H;
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, path.c_str(), 0, shown.data(), 0, nullptr);
        png_image_free(&image);
    };
    uint64_t n = 0;
    const auto ours = [&] { benchmark::DoNotOptimize(sinks.value().write(n++ % 4, W, H, shown)); };
    morvek_bench::paired(state, reference, ours);
}

}  // namespace

BENCHMARK(Capture)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Png)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
