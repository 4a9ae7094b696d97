// Stand-in for ui::world_view: window_backdrop clears the screen unless the frame set BACKDROP (the App draws the still map and its bar there).
// The windows over the map reach its aim, its spell effects and the backdrop from here.
#pragma once

#include <cstdint>

#include "ui/shell/shell.hpp"
#include "ui/world_view/behind.hpp"
#include "ui/world_view/events.hpp"
#include "ui/world_view/map_view.hpp"

namespace ui::world_view {

// The map behind a window of that kind.
inline void window_backdrop(uint8_t kind) {
    if (const auto& draw = BACKDROP.slot()) return draw(kind);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
}

}  // namespace ui::world_view
