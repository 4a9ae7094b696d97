// The sound output: WAV images loaded once, each played (from its start,
// looped or not) at a volume, its volume changed while it sounds, stopped
// and deleted. The mixer adds every playing sound into 16-bit stereo at
// 44,100 Hz; the device (sdl_sound.hpp) pulls from it on SDL's audio thread.
// Every call but mix comes from the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace ui::shell::sound {

using SoundId = uint32_t;

inline constexpr uint32_t OUTPUT_RATE = 44100;

class Output {
public:
    virtual ~Output() = default;
    // None when the bytes are no playable WAV image.
    virtual std::optional<SoundId> load(std::span<const uint8_t> wav) = 0;
    virtual void play(SoundId id, bool looped, float volume) = 0;
    virtual void set_volume(SoundId id, float volume) = 0;
    virtual void stop(SoundId id) = 0;
    virtual void remove(SoundId id) = 0;
};

class Mixer : public Output {
public:
    std::optional<SoundId> load(std::span<const uint8_t> wav) override;
    void play(SoundId id, bool looped, float volume) override;
    void set_volume(SoundId id, float volume) override;
    void stop(SoundId id) override;
    void remove(SoundId id) override;

    // Fills `out` (interleaved left, right) with the sum of what plays.
    void mix(std::span<int16_t> out);

private:
    struct Voice {
        std::shared_ptr<const std::vector<int16_t>> samples;  // interleaved
        uint16_t channels = 1;
        uint64_t step = 0;  // source frames per output frame, 32.32 fixed point
        uint64_t at = 0;    // position in source frames, 32.32 fixed point
        float volume = 0;
        bool looped = false;
        bool playing = false;
    };
    mutable std::mutex mutex_;
    std::unordered_map<SoundId, Voice> voices_;
    SoundId next_ = 1;
    std::vector<float> acc_;
};

}  // namespace ui::shell::sound
