// Snow falling over the title screen's backdrop, drawn by the weather shader
// in its menu form (no texture reads, the whole screen as snow).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::weather {

// Fewer layers and less snow on phones; `t` the menu's clock in seconds.
// With `restore` (puts back the caller's camera) the flakes' cells are baked
// once and the flake shader runs only where a flake can reach.
// `backdrop` draws what lies under the snow before any snow: it gets the
// tiles the flakes can reach (null: the flakes may reach all) and answers
// true when its picture has the veil in already (draw_menu_veil, which then
// is not drawn again).
using MenuBackdrop = std::function<bool(const std::vector<shell::Rect>* flakes)>;
void draw_menu_snow(bool phone, float w, float h, double t, const std::function<void()>& restore = {},
                    const MenuBackdrop& backdrop = {});
// The veil the snow lays where no flake reaches, over the whole screen as
// the flake shader leaves it (all but the last column and row).
void draw_menu_veil(bool phone, float w, float h);

// The menu's flake cells as baked: a grid a layer, stacked in one picture.
struct CellGrid {
    int32_t x0 = 0, y0 = 0, nx = 0, ny = 0, row = 0;
};
struct MenuCells {
    std::array<CellGrid, 2> grid{};
    shell::Image picture;
};
MenuCells menu_cell_grids(float w, float h);

// A run of tiles and the flakes that can reach it, two cells a layer packed
// as x * 4096 + y (NO_CELL for none), for the menu's flake shader.
inline constexpr float NO_CELL = 33554432;
struct FlakeQuad {
    shell::Rect rect;
    std::array<float, 4> cells{};
};
// The screen split into the tiles some flake can reach and the rest; the
// former once more into those that name their flakes and those that more
// flakes of a layer reach (which the weather pass draws).
struct MenuParts {
    std::vector<shell::Rect> flakes, rest;
    std::vector<FlakeQuad> named;
    std::vector<shell::Rect> crowded;
};
MenuParts menu_parts(const MenuCells& cells, int layers, float snow, float phase, float w, float h);

}  // namespace ui::weather
