// Mixing 60 s of trailer sound from 300 one-second stereo sounds at 48 kHz,
// timed in turns beside a per-sample saturating add of the same sounds into
// 16 bits (the least any mix of them does per sample): the mix as a render
// runs it (trailer::mix_wav over the shared sounds, each block going out to
// the sink as it would to the WAV file), and the tests' whole-file helper.
// The sounds never reach the 16-bit limits together, so each mix's samples
// are the reference's, byte for byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench/support/paired.hpp"
#include "formats/trailer/mix.hpp"
#include "support/formats/trailer/mix_wav.hpp"

namespace {

constexpr double SECONDS = 60;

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

// The reference: each sound added into 16-bit samples, clamped at each add.
std::vector<int16_t> saturating_add(const std::vector<morvek_test::MixInput>& inputs) {
    const size_t frames = size_t(SECONDS) * trailer::MIX_RATE;
    std::vector<int16_t> out(2 * frames, 0);
    for (const auto& in : inputs) {
        const size_t s = size_t(std::lround(in.start * trailer::MIX_RATE));
        const size_t n = std::min(in.sound.data.size() / 4, frames - std::min(s, frames));
        const auto* src = reinterpret_cast<const int16_t*>(in.sound.data.data());
        int16_t* dst = out.data() + 2 * s;
        for (size_t k = 0; k < 2 * n; ++k)
            dst[k] = int16_t(std::clamp(int32_t(dst[k]) + int32_t(in.gain * float(src[k])), -32768, 32767));
    }
    return out;
}

// Whether a WAV's samples are the reference's (the machine is little-endian,
// as the file is).
bool same_samples(const std::vector<uint8_t>& wav, const std::vector<int16_t>& reference) {
    return wav.size() == trailer::WAV_HEADER + 2 * reference.size() &&
           std::memcmp(wav.data() + trailer::WAV_HEADER, reference.data(), 2 * reference.size()) == 0;
}

// The sounds as the recorder hands them over: one decoded sound shared by
// every input that plays it.
std::vector<trailer::MixInput> shared(const std::vector<morvek_test::MixInput>& inputs) {
    const auto pcm = std::make_shared<const qm::sound::Pcm>(inputs.front().sound);
    std::vector<trailer::MixInput> out;
    for (const auto& in : inputs) out.push_back({in.limit, pcm, in.start, in.gain});
    return out;
}

void ProgramMixAgainstSaturatingAdd(benchmark::State& state) {
    const auto inputs = sounds();
    const auto program = shared(inputs);
    std::vector<uint8_t> wav;
    wav.reserve(trailer::WAV_HEADER + 4 * trailer::mix_frames(SECONDS));
    bool refused = false;
    const auto mix = [&] {
        wav.clear();
        refused |= trailer::mix_wav(program, SECONDS, [&](std::span<const uint8_t> block) {
                       wav.insert(wav.end(), block.begin(), block.end());
                       return true;
                   }).has_value();
    };
    std::vector<int16_t> reference;
    morvek_bench::paired(
        state, [&] { reference = saturating_add(inputs); }, mix);
    if (refused || !same_samples(wav, reference)) state.SkipWithError("the mix differs from the reference");
}

void HelperMixAgainstSaturatingAdd(benchmark::State& state) {
    const auto inputs = sounds();
    std::optional<std::vector<uint8_t>> wav;
    std::vector<int16_t> reference;
    morvek_bench::paired(
        state, [&] { reference = saturating_add(inputs); }, [&] { wav = morvek_test::mix_wav(inputs, SECONDS); });
    if (!wav || !same_samples(*wav, reference)) state.SkipWithError("the mix differs from the reference");
}

}  // namespace

BENCHMARK(ProgramMixAgainstSaturatingAdd)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HelperMixAgainstSaturatingAdd)->UseManualTime()->Unit(benchmark::kMillisecond);
