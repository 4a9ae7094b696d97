// The trailer's sound track: the logged sounds mixed into stereo 16-bit
// samples at 48,000 frames a second, summed in 32 bits and clamped once.
// The mix goes as the shot goes: a sound is added when it starts, and every
// frame before the shot's clock is final (no later sound reaches back), so it
// is put out in blocks; what is held is the sounds still playing and one
// block, whatever the shot's length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formats/qm/sound/pcm.hpp"

namespace trailer {

inline constexpr uint32_t MIX_RATE = 48000;
// Frames mixed and put out at once.
inline constexpr uint64_t MIX_BLOCK = 4800;

// Seconds as 48 kHz frames, halves away from zero; negative as 0.
uint64_t mix_frames(double seconds);

class StreamMix {
public:
    // Takes each block of little-endian 16-bit left/right samples; false
    // stops the mix (what comes later is dropped).
    using Out = std::function<bool(std::span<const uint8_t>)>;
    explicit StreamMix(Out out) : out_(std::move(out)) {}

    // A sound from `start` seconds (a start before the frames already out
    // plays from the first one not out yet), `limit` seconds of it at most.
    // The sound is at MIX_RATE (pcm.resampled). `music`: it ends where the
    // next music starts.
    void add(std::shared_ptr<const qm::sound::Pcm> sound, double start, std::optional<double> limit, float gain,
             bool music = false);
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
        bool music = false;
    };
    Out out_;
    std::vector<Voice> voices_;
    std::vector<int32_t> acc_;
    std::vector<uint8_t> bytes_;
    uint64_t done_ = 0;
    bool failed_ = false;
};

}  // namespace trailer
