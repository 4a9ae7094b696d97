// The Palette tab: what the Map tab's tools put down, one panel for the
// active tool (terrain, hills, forest, objects, buildings, armies, or the
// stamps list), with a search field over it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio {
struct Viewer;
}

namespace ui::studio::map_tab {

enum Panel : uint8_t {
    TERRAIN_PANEL,
    HILLS_PANEL,
    FOREST_PANEL,
    OBJECTS_PANEL,
    BUILDINGS_PANEL,
    ARMIES_PANEL,
    STAMPS_PANEL
};

// The panel of a tool; tools without one keep the last.
uint8_t panel_for(uint8_t tool, uint8_t last);
// The search as matched: trimmed, lower case.
std::string search_of(std::string_view text);
// Whether a row's title shows under the search.
bool title_shows(std::string_view title, const std::string& search);
// The terrain codes whose rows show.
std::vector<uint8_t> terrain_rows(const std::string& search);

// A grid's items: what the pick stores, what is shown, the glyph.
struct PanelItem {
    std::string key, label, glyph;
};
std::vector<PanelItem> panel_items(uint8_t panel);
Pick pick_of(uint8_t panel, const std::string& key);

void palette_tab(Viewer& viewer);

}  // namespace ui::studio::map_tab
