// Stand-in for trailer: the sound log is a plain list of entries; its writing into the trailer's sound track is missing.
// What a trailer recording heard: per frame, the effects and music started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trailer {

struct SoundEntry {
    enum class Kind : uint8_t { Effect, Music };
    uint64_t frame = 0;
    Kind kind = Kind::Effect;
    std::string file;
    bool operator==(const SoundEntry&) const = default;
};

struct SoundLog {
    std::vector<SoundEntry> entries;
    void push(uint64_t frame, SoundEntry::Kind kind, std::string file) {
        entries.push_back({frame, kind, std::move(file)});
    }
};

}  // namespace trailer
