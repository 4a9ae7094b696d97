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

}  // namespace trailer
