// Scores of the world AI: what a fight against another army is worth, and
// the cone of extra cost a dangerous army lays on the planning mask.
// Scores are costs: the smallest positive one wins, 0 is no target and a
// negative score is danger.
#pragma once

#include <cstdint>
#include <vector>

namespace rules::ai {

// A simulated or real AI battle as the scores read it.
struct SimResult {
    int64_t attacker_before = 0;
    int64_t attacker_after = 0;
    int64_t defender_before = 0;
    int64_t defender_after = 0;
    int32_t turns = 0;
    bool attacker_lost = false;
    bool operator==(const SimResult&) const = default;
};

// relation_mode below 0 is hostile; base is the army's min_attack_army.
int32_t army_score(const SimResult& sim, int32_t aggression, int8_t relation_mode, int32_t base, int32_t zero_density,
                   int32_t own_speed, int32_t other_speed, int32_t end_turn);

// Adds the cone to the mask (16-bit, wrapping); nothing when the spread
// rounds to 0.
void repulsion(std::vector<uint16_t>& mask, int32_t width, int32_t height, int32_t x, int32_t y, int32_t strength,
               float spread);

}  // namespace rules::ai
