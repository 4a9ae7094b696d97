// The trailer's sound track: the logged sounds mixed into one stereo 16-bit
// WAV at 48,000 frames a second, summed in 32 bits and clamped once. The
// file's bytes go out a block at a time, so what is held is the sounds and
// one block, whatever the shot's length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/sound/pcm.hpp"

namespace trailer {

inline constexpr uint32_t MIX_RATE = 48000;
// Frames mixed and put out at once.
inline constexpr uint64_t MIX_BLOCK = 4800;
// The WAV's header: RIFF, the format and the data chunk's head.
inline constexpr size_t WAV_HEADER = 44;

// Seconds as 48 kHz frames, halves away from zero; negative as 0.
uint64_t mix_frames(double seconds);
// The bytes of the WAV of a shot `duration` seconds long, header and
// samples; none past what one WAV file holds (its lengths are 32 bits).
std::optional<uint64_t> wav_size(double duration);

// One sound to mix: from `start` seconds into the shot, `limit` seconds of it
// at most, each sample times `gain`. Any rate: it is resampled first.
struct MixInput {
    std::optional<double> limit;
    std::shared_ptr<const qm::sound::Pcm> sound;
    double start = 0;
    float gain = 1;
};

// Takes the file's bytes in order; false stops the mix.
using MixOut = std::function<bool(std::span<const uint8_t>)>;

// The whole WAV of the inputs over `duration` seconds (a negative one as 0),
// handed to `out`: the 44-byte header, then the samples. Why not, when it
// cannot be: a duration past what one WAV file holds, or `out` refused.
std::optional<std::string> mix_wav(const std::vector<MixInput>& inputs, double duration, const MixOut& out);

// The mixing behind mix_wav: sounds at MIX_RATE added from their start,
// the frames put out in blocks as the clock passes them.
class StreamMix {
public:
    // Takes each block of little-endian 16-bit left/right samples; false
    // stops the mix (what comes later is dropped).
    explicit StreamMix(MixOut out) : out_(std::move(out)) {}

    // A sound from `start` seconds (a start before the frames already out
    // plays from the first one not out yet), `limit` seconds of it at most.
    void add(std::shared_ptr<const qm::sound::Pcm> sound, double start, std::optional<double> limit, float gain);
    // Puts out every frame before `seconds`; false once the output refused.
    bool advance(double seconds);
    uint64_t frames_out() const { return done_; }
    // Tests (support/formats/trailer/mix.cpp): the sound data and mixing
    // room held now, in bytes (the sounds are shared with the caller).
    size_t held_bytes() const;

private:
    struct Voice {
        std::shared_ptr<const qm::sound::Pcm> pcm;
        uint64_t start = 0, end = 0;  // frames of the mix
        float gain = 1;
    };
    MixOut out_;
    std::vector<Voice> voices_;
    std::vector<int32_t> acc_;
    std::vector<uint8_t> bytes_;
    uint64_t done_ = 0;
    bool failed_ = false;
};

}  // namespace trailer
