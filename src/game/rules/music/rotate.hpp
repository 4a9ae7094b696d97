// The world map's music: which track plays next and for how long, drawn
// from the game's generator.
#pragma once

#include <cstdint>
#include <utility>

#include "game/rules/rng/rng.hpp"

namespace rules::music {

// The next track (0 to 7, never the current one) and its length in
// milliseconds.
std::pair<uint8_t, uint32_t> rotate(uint32_t current, rng::Rng& rng);

}  // namespace rules::music
