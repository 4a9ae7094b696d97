// AI-against-AI battles, experience and promotions of troops, beaten
// armies waiting to return, and the news of what the AI did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rules::content {
class Content;
}
namespace rules::playthrough {
class Game;
}
namespace rules::rng {
class Rng;
}
namespace rules::world {
struct Troop;
}

namespace rules::ai {

// True when the target has no strength left or had nothing to fight with.
bool ai_battle(playthrough::Game& g, size_t army, bool building, size_t target);
void army_beaten(playthrough::Game& g, size_t army, bool by_ai);
void report(playthrough::Game& g, const std::string& text, int32_t column, int32_t row, bool forced);

uint32_t troop_gain_xp(const content::Content& c, world::Troop& t, int32_t amount);
void ai_gain_xp(const content::Content& c, rng::Rng& r, world::Troop& t, int32_t award, int32_t percent,
                std::vector<uint32_t>& loot);
// Hit points h of maximum m moved to a new maximum n, keeping the fraction.
void rescale_hp(world::Troop& t, int32_t h, int32_t m, int32_t n);

}  // namespace rules::ai
