#include "game/rules/music/rotate.hpp"

namespace rules::music {

std::pair<uint8_t, uint32_t> rotate(uint32_t current, rng::Rng& rng) {
    uint32_t track = 0;
    do track = static_cast<uint32_t>(rng.random(8));
    while (track == current);
    switch (track) {
        case 5: return {5, 80000};
        case 2:
        case 7: return {static_cast<uint8_t>(track), 40000u + static_cast<uint32_t>(rng.random(50000))};
        case 6: return {6, 60000u + static_cast<uint32_t>(rng.random(60000))};
        default: return {static_cast<uint8_t>(track), 90000u + static_cast<uint32_t>(rng.random(90000))};
    }
}

}  // namespace rules::music
