// The army sheet: one unit's card with its worn items, the hero's pack or
// the opened unit's panel, and the squad on its formation grid, where units
// are picked, moved, swapped and given items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/formation/formation.hpp"
#include "ui/screens/items_view/states.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::items_view {

// The formation's drawing grid and its cells (row, column) in visiting order.
struct FormationGrid {
    size_t rows = 2, columns = 6;
    std::vector<rules::formation::Slot> cells;
};
FormationGrid formation_grid(const rules::formation::Formation& f);
// The cell scale d for an army panel of width 586k and height H.
float cell_scale(const FormationGrid& g, float k, float H);

// What a click on the formation did.
enum class ClickAction : uint8_t { Pick, Clear, Unpick, Swap, PickOther, Move };
struct FormationClick {
    std::optional<size_t> card;                   // the unit clicked
    std::optional<rules::formation::Slot> empty;  // or the empty cell
};
// The click table: the action, with the selection changed as it says.
ClickAction resolve_click(ArmySelection& sel, const FormationClick& c, unit_drag::Controls mode);

// The hint strip's line, by priority: the notice, the held item's refusal,
// the info line, the default hint.
struct HintInputs {
    std::optional<std::string> notice, refusal, info;
    bool panel_open = false;
    bool holding = false;
    unit_drag::Controls mode = unit_drag::Controls::Both;
};
std::pair<std::string, shell::Color> hint_line(const HintInputs& in);

// Where the last frame put things, for the tests and the scripted runs.
struct SquadLayout {
    shell::Rect window, close, pack, strip;
    std::vector<std::pair<rules::formation::Slot, shell::Rect>> cells;
    std::string hint;
};
inline constinit local::Local<SquadLayout> SQUAD_LAYOUT{[] { return SquadLayout(); }};

ScreenResult squad(rules::playthrough::Game& game, const assets::Assets& assets, ArmySelection& sel,
                   uint64_t& pack_scroll, std::optional<std::string>& notice);

}  // namespace ui::items_view
