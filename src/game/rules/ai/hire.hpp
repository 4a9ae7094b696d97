// Hiring in a building, the experience hired troops bring, promotions, the
// free formation cell of a new troop and handing items to those who gain
// most from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/rules/formation/formation.hpp"

namespace rules::content {
class Content;
}
namespace rules::playthrough {
class Game;
}
namespace rules::rng {
class Rng;
}
namespace rules::units {
struct Unit;
}
namespace rules::world {
struct Troop;
}

namespace rules::ai {

bool ai_hire(playthrough::Game& g, size_t army, size_t location);
// Buys troops for the garrison of a building the army holds, keeping a
// third of its gold.
void ai_buy_garrison(playthrough::Game& g, size_t army, size_t location);
// Shares the army's troops (its leader stays) and the garrison's between
// the two by the army's garrison level.
void ai_reshuffle(playthrough::Game& g, size_t army, size_t location);
// Sells the army's items to the building's shop and buys what its troops
// gain most from.
void ai_trade(playthrough::Game& g, size_t army, size_t location);
int32_t hire_base_xp(const playthrough::Game& g, size_t army);
int32_t hire_xp(playthrough::Game& g, size_t army, uint32_t unit, int32_t base);
// Adds experience level step by level step; at most 200 steps.
void ai_hire_gain(const content::Content& c, rng::Rng& r, world::Troop& t, int32_t gain, std::vector<uint32_t>& loot);
// (promote, new unit).
std::pair<bool, uint32_t> ai_pick(const content::Content& c, rng::Rng& r, uint32_t unit, int32_t level);
std::optional<formation::Slot> free_slot(const content::Content& c, const std::vector<world::Troop>& troops);

// Holders are troops or squad units (anything with gain_of and wear_item).
struct Holders {
    std::vector<world::Troop>* troops = nullptr;
    std::vector<units::Unit*> units;
};
void hand_out(const content::Content& c, Holders holders, std::vector<uint32_t>& pack, std::vector<uint32_t> extra,
              int32_t defence);

}  // namespace rules::ai
