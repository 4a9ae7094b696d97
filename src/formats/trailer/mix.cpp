#include "formats/trailer/mix.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace trailer {

namespace {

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

}  // namespace

uint64_t mix_frames(double seconds) {
    const double f = std::round(std::max(seconds, 0.0) * MIX_RATE);
    if (!(f < 1.8e19)) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(f);
}

void StreamMix::add(std::shared_ptr<const qm::sound::Pcm> sound, double start, std::optional<double> limit, float gain,
                    bool music) {
    if (!sound) return;
    const uint64_t s = std::max(mix_frames(start), done_);
    if (music)
        for (Voice& v : voices_)
            if (v.music && v.start < s) v.end = std::min(v.end, s);
    const uint32_t channels = std::max<uint32_t>(sound->channels, 1);
    const uint32_t bytes = sound->bits <= 8 ? 1 : sound->bits / 8;
    uint64_t n = sound->data.size() / (bytes * channels);
    if (limit) n = std::min(n, mix_frames(*limit));
    if (n == 0) return;
    voices_.push_back({std::move(sound), s, s + n, gain, music});
}

bool StreamMix::advance(double seconds) {
    const uint64_t target = mix_frames(seconds);
    while (!failed_ && done_ < target) {
        const uint64_t block = std::min(MIX_BLOCK, target - done_), to = done_ + block;
        acc_.assign(2 * block, 0);
        for (const Voice& v : voices_) {
            if (v.end <= done_ || v.start >= to) continue;
            const qm::sound::Pcm& pcm = *v.pcm;
            const uint32_t channels = std::max<uint32_t>(pcm.channels, 1);
            const uint32_t bytes = pcm.bits <= 8 ? 1 : pcm.bits / 8;
            const uint32_t frame = bytes * channels, right = channels > 1 ? bytes : 0;
            const uint64_t from = std::max(v.start, done_), until = std::min(v.end, to);
            const uint8_t* src = pcm.data.data() + (from - v.start) * frame;
            int32_t* dst = acc_.data() + 2 * (from - done_);
            for (uint64_t f = from; f < until; ++f, src += frame, dst += 2) {
                dst[0] += static_cast<int32_t>(v.gain * static_cast<float>(sample_at(src, bytes)));
                dst[1] += static_cast<int32_t>(v.gain * static_cast<float>(sample_at(src + right, bytes)));
            }
        }
        bytes_.resize(2 * acc_.size());
        uint8_t* p = bytes_.data();
        for (const int32_t v : acc_) {
            const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
            p[0] = static_cast<uint8_t>(s);
            p[1] = static_cast<uint8_t>(s >> 8);
            p += 2;
        }
        if (!out_(bytes_)) failed_ = true;
        done_ = to;
        std::erase_if(voices_, [&](const Voice& v) { return v.end <= done_; });
    }
    return !failed_;
}

std::optional<std::vector<uint8_t>> mix_wav(const std::vector<MixInput>& inputs, double duration) {
    const uint64_t n = mix_frames(duration);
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
    StreamMix mix([&](std::span<const uint8_t> block) {
        out.insert(out.end(), block.begin(), block.end());
        return true;
    });
    // In the order they start, as a shot logs them.
    std::vector<const MixInput*> order;
    for (const MixInput& in : inputs) order.push_back(&in);
    std::stable_sort(order.begin(), order.end(), [](const MixInput* a, const MixInput* b) {
        return mix_frames(a->start) < mix_frames(b->start);
    });
    for (const MixInput* in : order) {
        (void)mix.advance(std::min(in->start, duration));
        mix.add(std::make_shared<const qm::sound::Pcm>(in->sound.rate == MIX_RATE ? in->sound : in->sound.resampled(MIX_RATE)),
                in->start, in->limit, in->gain);
    }
    (void)mix.advance(duration);
    return out;
}

}  // namespace trailer
