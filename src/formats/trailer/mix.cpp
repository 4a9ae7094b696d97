#include "formats/trailer/mix.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace trailer {

namespace {

// Seconds as 48 kHz frames, halves away from zero; negative as 0.
uint64_t frames_of(double seconds) {
    const double f = std::round(std::max(seconds, 0.0) * MIX_RATE);
    if (!(f < 1.8e19)) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(f);
}

int32_t sample_at(const uint8_t* p, uint32_t bytes) {
    if (bytes == 1) return int32_t{p[0]} * 256 - 32768;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void add_input(const MixInput& in, std::vector<int32_t>& acc, uint64_t n_out) {
    qm::sound::Pcm resampled;
    const qm::sound::Pcm* pcm = &in.sound;
    if (in.sound.rate != MIX_RATE) {
        resampled = in.sound.resampled(MIX_RATE);
        pcm = &resampled;
    }
    const uint32_t channels = std::max<uint32_t>(pcm->channels, 1);
    const uint32_t bytes = pcm->bits <= 8 ? 1 : pcm->bits / 8;
    const uint32_t frame = bytes * channels;
    uint64_t n = pcm->data.size() / frame;
    if (in.limit) n = std::min(n, frames_of(*in.limit));
    const uint64_t s = frames_of(in.start);
    if (s >= n_out) return;
    n = std::min(n, n_out - s);
    const uint8_t* src = pcm->data.data();
    int32_t* dst = acc.data() + 2 * s;
    const uint32_t right = channels > 1 ? bytes : 0;
    for (uint64_t k = 0; k < n; ++k, src += frame, dst += 2) {
        dst[0] += static_cast<int32_t>(in.gain * static_cast<float>(sample_at(src, bytes)));
        dst[1] += static_cast<int32_t>(in.gain * static_cast<float>(sample_at(src + right, bytes)));
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> mix_wav(const std::vector<MixInput>& inputs, double duration) {
    const uint64_t n = frames_of(duration);
    // The RIFF length field is 32 bits.
    if (n > (uint64_t{std::numeric_limits<uint32_t>::max()} - 36) / 4) return std::nullopt;
    std::vector<int32_t> acc(2 * n, 0);
    for (const auto& in : inputs) add_input(in, acc, n);

    std::vector<uint8_t> out(44 + 4 * n);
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
    uint8_t* p = h + 44;
    for (const int32_t v : acc) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
        p[0] = static_cast<uint8_t>(s);
        p[1] = static_cast<uint8_t>(s >> 8);
        p += 2;
    }
    return out;
}

}  // namespace trailer
