// The mix's WAV gathered into one buffer, from sounds given by value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formats/qm/sound/pcm.hpp"
#include "formats/trailer/mix.hpp"

namespace morvek_test {

struct MixInput {
    std::optional<double> limit;  // seconds played at most
    qm::sound::Pcm sound;
    double start = 0;  // seconds into the shot
    float gain = 1;
};

// None when the mix refuses (a shot longer than one WAV file holds).
inline std::optional<std::vector<uint8_t>> mix_wav(const std::vector<MixInput>& inputs, double duration) {
    std::vector<trailer::MixInput> shared;
    for (const MixInput& in : inputs)
        shared.push_back({in.limit, std::make_shared<const qm::sound::Pcm>(in.sound), in.start, in.gain});
    std::vector<uint8_t> out;
    const auto refused = trailer::mix_wav(shared, duration, [&](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    });
    if (refused) return std::nullopt;
    return out;
}

}  // namespace morvek_test
