// The root of one play-through. (Stand-in until the game rules arrive: the
// fields the item rules and the content checks use, and the item actions,
// which live in rules/items/actions.cpp.)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "rules/content/content.hpp"
#include "rules/items/actions.hpp"
#include "rules/pack.hpp"
#include "rules/units/unit.hpp"
#include "rules/world/world.hpp"

namespace rules::game {

class Game {
public:
    std::vector<units::Unit> squad;  // index 0 is the hero
    pack::Pack pack;
    std::optional<uint32_t> held_item;
    world::World world;
    std::shared_ptr<const content::Content> content;
    double minutes = 0.0;  // the game clock

    // Item actions; each is recorded once as a player action.
    items::PackPress press_pack(size_t index);
    items::WornPress press_worn(size_t member, size_t cell);
    bool drop_held();
    items::GiveOutcome give_held(size_t member);
    // What give_held would refuse with; records nothing.
    std::optional<items::EquipError> held_refusal(size_t member) const;
    // Drinks the potion in a pack cell; the cell empties on success.
    base::Result<int32_t, items::EquipError> drink(size_t pack_cell);
};

}  // namespace rules::game
