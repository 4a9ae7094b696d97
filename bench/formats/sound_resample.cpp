// Resampling three minutes of mono music from 22,050 to 44,100 Hz against a
// plain 8-tap filter over the same samples (the least any such resampler
// does per output sample).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "formats/qm/sound/pcm.hpp"

namespace {

qm::sound::Pcm music() {
    qm::sound::Pcm p;
    p.rate = 22050;
    p.channels = 1;
    p.bits = 16;
    const size_t n = 22050 * 180;
    p.data.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        int16_t v = int16_t(12000 * std::sin(double(i) * 0.05) + 3000 * std::sin(double(i) * 0.31));
        std::memcpy(p.data.data() + 2 * i, &v, 2);
    }
    return p;
}

void BM_resample_22050_to_44100(benchmark::State& state) {
    auto p = music();
    for (auto _ : state) benchmark::DoNotOptimize(p.resampled(44100));
}

void BM_plain_fir_8_taps(benchmark::State& state) {
    auto p = music();
    const size_t n = p.data.size() / 2, out_n = 2 * n;
    const float w[8] = {0.01f, -0.05f, 0.2f, 0.84f, 0.2f, -0.05f, 0.01f, 0.0f};
    for (auto _ : state) {
        std::vector<float> in(n);
        for (size_t i = 0; i < n; ++i) {
            int16_t v;
            std::memcpy(&v, p.data.data() + 2 * i, 2);
            in[i] = float(v) / 32768.0f;
        }
        std::vector<int16_t> out(out_n);
        for (size_t k = 0; k < out_n; ++k) {
            float s = 0;
            size_t base = k / 2;
            for (int j = 0; j < 8; ++j) s += w[j] * in[std::min(base + size_t(j), n - 1)];
            out[k] = int16_t(std::lround(s * 32767.0f));
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_resample_22050_to_44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_fir_8_taps)->Unit(benchmark::kMillisecond);
