// The trailer's sound track: the logged sounds mixed into one stereo 16-bit
// WAV at 48,000 frames a second, summed in 32 bits and clamped once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/qm/sound/pcm.hpp"

namespace trailer {

inline constexpr uint32_t MIX_RATE = 48000;

struct MixInput {
    std::optional<double> limit;  // seconds played at most
    qm::sound::Pcm sound;
    double start = 0;  // seconds into the shot
    float gain = 1;
};

// The whole WAV file of `duration` seconds. Refused (none) when its data
// would not fit one WAV file.
std::optional<std::vector<uint8_t>> mix_wav(const std::vector<MixInput>& inputs, double duration);

}  // namespace trailer
