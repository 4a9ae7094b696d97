// The right-hand panel of the map editor: the seven tool buttons and the
// options of the active tool, built from the brush-size buttons, the
// scrolling picture grid and wrapped notes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace editor::palette {
struct Palette;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::editor {
struct EditorScreen;
struct Frame;
}  // namespace ui::editor

namespace ui::editor::palette_panel {

// Four toggles for the sizes 1, 3, 5 and 9: (clicked, size).
std::pair<bool, uint32_t> size_buttons(uint32_t current, float x, float y, float width);

using CellDrawer = std::function<void(size_t index, shell::Rect cell)>;

// The grid's arithmetic: columns, rows needed and visible rows.
struct GridShape {
    size_t columns = 1, rows = 0, visible = 1;
    bool operator==(const GridShape&) const = default;
};
GridShape grid_shape(shell::Rect r, size_t count, float cell);
// "wheel: more (page/pages)" while rows are hidden, else empty.
std::string grid_caption(const GridShape& g, size_t first);

// A scrolling grid of pictures; `first` is the first visible row, clamped
// and stored back. (clicked, cell index).
std::pair<bool, size_t> sprite_grid(shell::Rect r, size_t count, size_t& first, bool has_selection, size_t selected,
                                    const CellDrawer& draw, float cell);

// Wrapped to 284 at size 15, lines 18 apart; the height used.
float note(std::string_view text, shell::Color colour, float x, float y);

// The building kinds: the picture types in palette order, repeats in a row dropped.
std::vector<uint8_t> building_kinds(const ::editor::palette::Palette& palette);

void draw_object_cell(qm_art::QmArt* art, uint8_t object_class, uint8_t sprite, shell::Rect cell);
void draw_building_cell(qm_art::QmArt* art, uint8_t w, uint8_t h, uint8_t picture_type, uint8_t variant,
                        shell::Rect cell);

// The tool buttons and the active tool's options.
void tool_panel(EditorScreen& e, qm_art::QmArt* art, const Frame& f);

}  // namespace ui::editor::palette_panel
