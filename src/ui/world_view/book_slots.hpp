// Stand-in for ui::world_view: TARGETING, SPELL_FX and spell_effect are plain slots the world map will read (nothing aims or plays yet), and window_backdrop clears the screen unless the frame set BACKDROP (the App draws the still map and its bar there).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "local/local.hpp"
#include "qm/data/spells.hpp"
#include "rules/magic/cast.hpp"
#include "ui/shell/shell.hpp"
#include "ui/world_view/behind.hpp"

namespace ui::world_view {

// What the map cursor aims with: kind 1 is a spell by its id.
struct Targeting {
    uint8_t kind = 0;
    uint32_t spell = 0;
    bool operator==(const Targeting&) const = default;
};
inline constinit local::Local<std::optional<Targeting>> TARGETING{[] { return std::optional<Targeting>(); }};

// A spell effect to play on the map: over the hero, or over an army.
struct SpellFx {
    uint32_t spell = 0;
    rules::magic::CastTarget target;
    bool operator==(const SpellFx&) const = default;
};
inline constinit local::Local<std::vector<SpellFx>> SPELL_FX{[] { return std::vector<SpellFx>(); }};

// The spells that took effect at once, for the map's own effects.
inline constinit local::Local<std::vector<SpellFx>> SPELL_EFFECTS{[] { return std::vector<SpellFx>(); }};
inline void spell_effect(const qm::data::SpellDef& spell, const rules::magic::CastTarget& target) {
    SPELL_EFFECTS.slot().push_back({uint32_t(spell.id), target});
}

// The map behind a window of that kind.
inline void window_backdrop(uint8_t kind) {
    if (const auto& draw = BACKDROP.slot()) return draw(kind);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
}

}  // namespace ui::world_view
