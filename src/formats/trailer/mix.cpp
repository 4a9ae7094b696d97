#include "formats/trailer/mix.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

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

void StreamMix::add(std::shared_ptr<const qm::sound::Pcm> sound, double start, std::optional<double> limit,
                    float gain) {
    if (!sound) return;
    const uint64_t s = std::max(mix_frames(start), done_);
    const uint32_t channels = std::max<uint32_t>(sound->channels, 1);
    const uint32_t bytes = sound->bits <= 8 ? 1 : sound->bits / 8;
    uint64_t n = sound->data.size() / (bytes * channels);
    if (limit) n = std::min(n, mix_frames(*limit));
    if (n == 0) return;
    voices_.push_back({std::move(sound), s, s + n, gain});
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

std::optional<uint64_t> wav_size(double duration) {
    const uint64_t n = mix_frames(duration);
    // The RIFF length field is 32 bits.
    if (n > (uint64_t{std::numeric_limits<uint32_t>::max()} - 36) / 4) return std::nullopt;
    return WAV_HEADER + 4 * n;
}

std::optional<std::string> mix_wav(const std::vector<MixInput>& inputs, double duration, const MixOut& out) {
    const uint64_t n = mix_frames(duration);
    if (!wav_size(duration)) return std::to_string(n) + " frames of sound are more than one WAV file holds";
    uint8_t h[WAV_HEADER];
    const auto u32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const auto u16 = [&](size_t at, uint16_t v) {
        h[at] = static_cast<uint8_t>(v);
        h[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(h, "RIFF", 4);
    u32(4, static_cast<uint32_t>(36 + 4 * n));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u16(20, 1);
    u16(22, 2);
    u32(24, MIX_RATE);
    u32(28, MIX_RATE * 4);
    u16(32, 4);
    u16(34, 16);
    std::memcpy(h + 36, "data", 4);
    u32(40, static_cast<uint32_t>(4 * n));
    const std::string refused = "the sound track is not written";
    if (!out(std::span<const uint8_t>(h, WAV_HEADER))) return refused;
    // Each sound at the mix's rate, resampled once however often it plays.
    std::vector<std::pair<const qm::sound::Pcm*, std::shared_ptr<const qm::sound::Pcm>>> at_rate;
    const auto resampled = [&](const std::shared_ptr<const qm::sound::Pcm>& p) {
        if (!p || p->rate == MIX_RATE) return p;
        for (const auto& [from, to] : at_rate)
            if (from == p.get()) return to;
        at_rate.emplace_back(p.get(), std::make_shared<const qm::sound::Pcm>(p->resampled(MIX_RATE)));
        return at_rate.back().second;
    };
    std::vector<const MixInput*> order;
    for (const MixInput& in : inputs) order.push_back(&in);
    std::stable_sort(order.begin(), order.end(),
                     [](const MixInput* a, const MixInput* b) { return mix_frames(a->start) < mix_frames(b->start); });
    StreamMix mix(out);
    for (const MixInput* in : order) {
        if (!mix.advance(std::min(in->start, duration))) return refused;
        mix.add(resampled(in->sound), in->start, in->limit, in->gain);
    }
    if (!mix.advance(duration)) return refused;
    return std::nullopt;
}

}  // namespace trailer
