// The pointer's questions on the world map: the front-most picture under a
// point in the tilted view, the cell the player points at, whether a click
// plans a new route and which keys stop a walk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

struct PickMask {
    Vec2 tex_origin{};
    Vec2 tex_size{};
    uint64_t key = 0;
};

inline constexpr uint64_t PICK_HERO = 0, PICK_ARMY = 1, PICK_LOCATION = 2, PICK_NONE = 3;

struct PickQuad {
    std::optional<PickMask> mask;
    uint64_t kind = PICK_NONE;
    uint64_t index = 0;
    std::array<Vec2, 4> corners{};
};

// The pick quads of the last drawing, in drawing order (later ones in front).
inline constinit local::Local<local::Cell<std::vector<PickQuad>>> PICKS{
    [] { return local::Cell<std::vector<PickQuad>>(); }};

// An alpha mask registered for exact picking: one bit per pixel.
using AlphaMask = sprite_alpha::Mask;
using MaskLookup = const AlphaMask* (*)(uint64_t key);
// The masks the art registered for its sprite textures.
const AlphaMask* sprite_masks(uint64_t key);

std::pair<uint64_t, uint64_t> front_pick(const std::vector<PickQuad>& quads, Vec2 p, MaskLookup masks = nullptr);

std::optional<CellXY> pointed_tile(const rules::playthrough::Game& game, const Camera& camera, bool over_interface);
// A tap's target on a flat map shown at a display density: with no army on
// the tapped cell, the cell of the army whose figure's narrowed box holds
// the pointer (the nearest figure centre among several), else the cell.
std::optional<CellXY> tap_target(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                                 std::optional<CellXY> pointed);
// The cell a building of w x h cells with this anchor is pointed at by.
std::optional<CellXY> building_cell(const rules::playthrough::Game& game, int32_t ax, int32_t ay, int32_t w, int32_t h);

// False for a second click on the planned target (the caller walks); else
// plans and says whether there is a route.
bool plan_click(std::optional<RoutePreview>& preview, CellXY target, CellXY hero_cell,
                const rules::playthrough::Game& game);

bool cuts_walk(uint16_t key, bool tilted);

}  // namespace ui::world_view
