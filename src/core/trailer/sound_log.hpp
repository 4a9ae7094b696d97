// What a trailer render heard: per frame, the effects and music started, as
// the sound table names them. The mix takes its entries as the frames go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trailer {

struct SoundEntry {
    enum class Kind : uint8_t { Effect, Music };
    uint64_t frame = 0;
    Kind kind = Kind::Effect;
    std::string name;
    bool operator==(const SoundEntry&) const = default;
};

struct SoundStart {
    double seconds = 0;
    const SoundEntry* entry = nullptr;
};

struct SoundLog {
    std::vector<SoundEntry> entries;
    void push(uint64_t frame, SoundEntry::Kind kind, std::string name) {
        entries.push_back({frame, kind, std::move(name)});
    }
    // Each entry's start in seconds (frame / fps), in log order.
    std::vector<SoundStart> starts(uint32_t fps) const {
        std::vector<SoundStart> out;
        out.reserve(entries.size());
        for (const auto& e : entries)
            out.push_back({static_cast<double>(e.frame) / static_cast<double>(fps ? fps : 1), &e});
        return out;
    }
};

}  // namespace trailer
