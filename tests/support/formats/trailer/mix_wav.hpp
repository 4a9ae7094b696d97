// The mix's WAV gathered into one buffer, from sounds given by value.
#pragma once

#include <algorithm>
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
    // Equal sounds share one copy, as a render's plays of one sound share
    // its decoding: a copy each costs more than the mix.
    std::vector<std::shared_ptr<const qm::sound::Pcm>> distinct;
    std::vector<trailer::MixInput> shared;
    for (const MixInput& in : inputs) {
        auto it = std::find_if(distinct.begin(), distinct.end(), [&](const auto& p) { return *p == in.sound; });
        if (it == distinct.end())
            it = distinct.insert(distinct.end(), std::make_shared<const qm::sound::Pcm>(in.sound));
        shared.push_back({in.limit, *it, in.start, in.gain});
    }
    std::vector<uint8_t> out;
    // The whole file at once: grown block by block it would be copied over
    // and over.
    if (const auto size = trailer::wav_size(duration)) out.reserve(*size);
    const auto refused = trailer::mix_wav(shared, duration, [&](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    });
    if (refused) return std::nullopt;
    return out;
}

}  // namespace morvek_test
