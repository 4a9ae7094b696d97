// Stand-in for ui::audio: CUES and cue are real (the queue the audio frame plays); ITEM_GOLD's kind number is a placeholder.
#pragma once

#include <cstdint>
#include <vector>

#include "local/local.hpp"

namespace ui::audio {

struct Cue {
    uint8_t kind = 0;
    uint8_t variant = 0;
    bool operator==(const Cue&) const = default;
};

// Kind 0: a button click (the source game's "InterfaceButtonDown").
inline constexpr uint8_t CLICK = 0;
// The cue whose sound is "Item-Gold".
inline constexpr uint8_t ITEM_GOLD = 3;

inline constinit local::Local<std::vector<Cue>> CUES{[] { return std::vector<Cue>(); }};

inline void cue(uint8_t kind, uint8_t variant = 0) { CUES.slot().push_back({kind, variant}); }

}  // namespace ui::audio
