// The sprite fog's frame sync on a 256² map: an unchanged frame (nothing
// encoded again, nothing uploaded) against re-encoding and uploading the
// texture every frame.
#include <benchmark/benchmark.h>

#include "ui/shell/recording_gpu.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

namespace {

using namespace ui;

float fog(int32_t x, int32_t y) { return float((x * 7 + y * 3) % 11) / 10.0f; }

void BM_FogSyncUnchanged(benchmark::State& state) {
    shell::RecordingGpu gpu;
    sprite_fog::State s;
    s.sync(gpu, 256, 256, true, 1, false, fog);
    for (auto _ : state) s.sync(gpu, 256, 256, true, 1, false, fog);
    benchmark::DoNotOptimize(sprite_fog::UPLOADS.slot());
}
BENCHMARK(BM_FogSyncUnchanged)->Unit(benchmark::kMicrosecond);

void BM_FogReupload(benchmark::State& state) {
    shell::RecordingGpu gpu;
    sprite_fog::State s;
    s.sync(gpu, 256, 256, true, 1, false, fog);
    std::vector<uint16_t> cells(256 * 256);
    for (auto _ : state) {
        for (int32_t i = 0; i < 256 * 256; ++i) cells[size_t(i)] = sprite_fog::encode(0, fog(i % 256, i / 256));
        gpu.update_texture(*s.texture, 0, 0, 256, 256, sprite_fog::texels(cells));
    }
}
BENCHMARK(BM_FogReupload)->Unit(benchmark::kMicrosecond);

}  // namespace
