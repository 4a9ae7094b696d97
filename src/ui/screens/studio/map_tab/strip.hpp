// The row of controls above the Map tab's canvas: the map chooser, the
// current tool's options, the selection commands and "Burn everything",
// going on in a row below wherever the tab is too narrow for them.
#pragma once

#include <optional>
#include <string>

namespace ui::studio {
struct Viewer;
}

namespace ui::studio::map_tab {

// Draws the strip; a selection command clicked in it (the last one wins).
void tool_strip(Viewer& viewer, std::optional<std::string>& command);

}  // namespace ui::studio::map_tab
