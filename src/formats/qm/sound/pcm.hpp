// A decoded sound: interleaved samples (16-bit signed little-endian or 8-bit
// unsigned) with its rate and channel count, and what the audio does with it:
// its length, resampling to the output rate, and a WAV image for the output.
#pragma once

#include <cstdint>
#include <vector>

namespace qm::sound {

struct Pcm {
    std::vector<uint8_t> data;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 16;

    // Bytes per frame, at least 1.
    uint32_t frame_size() const;
    double duration() const;
    // Polyphase Lanczos-4 resampling to `target` Hz, 16-bit output.
    Pcm resampled(uint32_t target) const;
    std::vector<uint8_t> to_wav() const;

    bool operator==(const Pcm&) const = default;
};

}  // namespace qm::sound
