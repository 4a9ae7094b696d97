#include "ui/shell/sound.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/sound/decode.hpp"

namespace ui::shell::sound {

std::optional<SoundId> Mixer::load(std::span<const uint8_t> wav) {
    auto pcm = qm::sound::parse_wav(wav);
    // A rate or channel count of 0 would make no step through the samples.
    if (!pcm || pcm->rate == 0 || pcm->channels == 0 || pcm->channels > 2) return std::nullopt;
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (pcm->bits == 8) {
        samples->reserve(pcm->data.size());
        for (uint8_t b : pcm->data) samples->push_back(int16_t((int(b) - 128) * 256));
    } else {
        samples->resize(pcm->data.size() / 2);
        for (size_t i = 0; i < samples->size(); ++i)
            (*samples)[i] = int16_t(uint16_t(pcm->data[2 * i] | pcm->data[2 * i + 1] << 8));
    }
    Voice v;
    v.samples = std::move(samples);
    v.channels = pcm->channels;
    v.step = (uint64_t(pcm->rate) << 32) / OUTPUT_RATE;
    std::lock_guard lock(mutex_);
    const SoundId id = next_++;
    voices_.emplace(id, std::move(v));
    return id;
}

void Mixer::play(SoundId id, bool looped, float volume) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.at = 0;
    it->second.looped = looped;
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    it->second.playing = true;
}

void Mixer::set_volume(SoundId id, float volume) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::stop(SoundId id) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(id); it != voices_.end()) it->second.playing = false;
}

void Mixer::remove(SoundId id) {
    std::lock_guard lock(mutex_);
    voices_.erase(id);
}

void Mixer::mix(std::span<int16_t> out) {
    const size_t frames = out.size() / 2;
    std::lock_guard lock(mutex_);
    acc_.assign(frames * 2, 0.0f);
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        const std::vector<int16_t>& s = *v.samples;
        const uint64_t total = s.size() / v.channels;
        if (total == 0) {
            v.playing = false;
            continue;
        }
        for (size_t f = 0; f < frames; ++f) {
            uint64_t i = v.at >> 32;
            if (i >= total) {
                if (!v.looped) {
                    v.playing = false;
                    break;
                }
                v.at %= total << 32;
                i = v.at >> 32;
            }
            const float l = s[i * v.channels], r = s[i * v.channels + v.channels - 1];
            acc_[2 * f] += l * v.volume;
            acc_[2 * f + 1] += r * v.volume;
            v.at += v.step;
        }
    }
    for (size_t i = 0; i < frames * 2; ++i) out[i] = int16_t(std::clamp(std::lround(acc_[i]), -32768L, 32767L));
}

}  // namespace ui::shell::sound
