// Mixing 60 s of trailer sound from 300 one-second stereo sounds at 48 kHz
// against a per-sample saturating add of the same sounds into 16 bits (the
// least any mix of them does per sample).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "formats/trailer/mix.hpp"
#include "support/formats/trailer/mix_wav.hpp"

namespace {

std::vector<morvek_test::MixInput> sounds() {
    qm::sound::Pcm p;
    p.rate = trailer::MIX_RATE;
    p.channels = 2;
    p.bits = 16;
    const size_t n = trailer::MIX_RATE;
    p.data.resize(4 * n);
    for (size_t i = 0; i < 2 * n; ++i) {
        const auto v = int16_t(9000 * std::sin(double(i) * 0.03));
        std::memcpy(p.data.data() + 2 * i, &v, 2);
    }
    std::vector<morvek_test::MixInput> inputs;
    for (int k = 0; k < 300; ++k) inputs.push_back({std::nullopt, p, k * 0.199, 0.9f});
    return inputs;
}

void BM_mix_wav_60s_300_sounds(benchmark::State& state) {
    const auto inputs = sounds();
    for (auto _ : state) benchmark::DoNotOptimize(morvek_test::mix_wav(inputs, 60));
}

// The mix as a render runs it: the sounds shared, added as they start, and
// the frames put out a block at a time as the clock passes them.
void BM_stream_mix_60s_300_sounds(benchmark::State& state) {
    const auto inputs = sounds();
    const auto pcm = std::make_shared<const qm::sound::Pcm>(inputs.front().sound);
    for (auto _ : state) {
        uint64_t bytes = 0;
        trailer::StreamMix mix([&](std::span<const uint8_t> block) {
            bytes += block.size();
            benchmark::DoNotOptimize(block.data());
            return true;
        });
        for (const auto& in : inputs) {
            (void)mix.advance(in.start);
            mix.add(pcm, in.start, in.limit, in.gain);
        }
        (void)mix.advance(60);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_saturating_add_16bit(benchmark::State& state) {
    const auto inputs = sounds();
    const size_t frames = 60 * size_t{trailer::MIX_RATE};
    for (auto _ : state) {
        std::vector<int16_t> out(2 * frames, 0);
        for (const auto& in : inputs) {
            const size_t s = size_t(std::lround(in.start * trailer::MIX_RATE));
            const size_t n = std::min(in.sound.data.size() / 4, frames - std::min(s, frames));
            const auto* src = reinterpret_cast<const int16_t*>(in.sound.data.data());
            int16_t* dst = out.data() + 2 * s;
            for (size_t k = 0; k < 2 * n; ++k)
                dst[k] = int16_t(std::clamp(int32_t(dst[k]) + int32_t(in.gain * float(src[k])), -32768, 32767));
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_mix_wav_60s_300_sounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stream_mix_60s_300_sounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saturating_add_16bit)->Unit(benchmark::kMillisecond);
