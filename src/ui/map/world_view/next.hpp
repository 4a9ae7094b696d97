// What the world map answers: the screen the App is to switch to (the App
// turns it into its own screen record), none to stay on the map.
#pragma once

#include <cstdint>
#include <optional>

namespace ui::world_view {

// WorldMap: back to the map from a window over it.
enum class NextKind : uint8_t { LeaveGame, Options, Save, Load, Hero, Army, SpellBook, Building, WorldMap };

struct Next {
    NextKind kind = NextKind::LeaveGame;
    // The building window's tab (rules::town's numbering).
    uint8_t tab = 0;
    // What a village's tribute gave on the arrival that opens its window.
    int32_t gold_given = 0, mana_given = 0;
    bool tribute_taken = false;
    bool operator==(const Next&) const = default;
};

using MapResult = std::optional<Next>;

}  // namespace ui::world_view
