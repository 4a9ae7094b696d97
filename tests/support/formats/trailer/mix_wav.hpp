// The streaming mix gathered into one whole WAV file: the sounds sorted by
// their start and added as the clock reaches them, every frame up to the
// duration put out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Refused (none) when the data would not fit one WAV file.
inline std::optional<std::vector<uint8_t>> mix_wav(const std::vector<MixInput>& inputs, double duration) {
    using trailer::MIX_RATE;
    const auto put_u32 = [](uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const auto put_u16 = [](uint8_t* p, uint16_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    };
    const uint64_t n = trailer::mix_frames(duration);
    // The RIFF length field is 32 bits.
    if (n > (uint64_t{std::numeric_limits<uint32_t>::max()} - 36) / 4) return std::nullopt;
    std::vector<uint8_t> out(44);
    out.reserve(44 + 4 * n);
    uint8_t* h = out.data();
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, static_cast<uint32_t>(36 + 4 * n));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, 2);
    put_u32(h + 24, MIX_RATE);
    put_u32(h + 28, MIX_RATE * 4);
    put_u16(h + 32, 4);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, static_cast<uint32_t>(4 * n));
    trailer::StreamMix mix([&](std::span<const uint8_t> block) {
        out.insert(out.end(), block.begin(), block.end());
        return true;
    });
    std::vector<const MixInput*> order;
    for (const MixInput& in : inputs) order.push_back(&in);
    std::stable_sort(order.begin(), order.end(), [](const MixInput* a, const MixInput* b) {
        return trailer::mix_frames(a->start) < trailer::mix_frames(b->start);
    });
    for (const MixInput* in : order) {
        (void)mix.advance(std::min(in->start, duration));
        mix.add(std::make_shared<const qm::sound::Pcm>(in->sound.rate == MIX_RATE ? in->sound
                                                                                  : in->sound.resampled(MIX_RATE)),
                in->start, in->limit, in->gain);
    }
    (void)mix.advance(duration);
    return out;
}

}  // namespace morvek_test
