// Stand-in for ui::audio: CUES is a real per-thread queue of cue numbers; nothing plays them yet.
#pragma once

#include <cstdint>
#include <vector>

#include "local/local.hpp"

namespace ui::audio {

// Cue 0 is the click of a button.
inline constinit local::Local<std::vector<uint8_t>> CUES{[] { return std::vector<uint8_t>(); }};

}  // namespace ui::audio
