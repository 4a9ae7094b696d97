// Buildings drawn from their depth cards: each card a mesh of the building
// picture, leaned for the tilted camera, the picked building outlined first.
#pragma once

#include <span>
#include <vector>

#include "formats/qm/sprites/cards.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

using qm::sprites::cards::Card;

// Copies of the cards moved for a tilted camera: a card's distance d from
// the line e shrinks by the pitch's sine, and it shifts sideways by
// sin(yaw) x d x -0.08, at most 4 picture pixels.
std::vector<Card> tilt_cards(std::span<const Card> cards, float pitch, float yaw, float e);
// The same lean sideways alone, for cards standing upright on their own feet.
std::vector<Card> lean_cards(std::span<const Card> cards, float yaw, float e);

// One card's mesh in screen space: its points from (x, y) at `scale` screen
// pixels a picture pixel, sampled from `source` of a texture of the size,
// corners away from the sun shaded.
sharp::Mesh card_mesh_form(const Card& card, shell::Rect source, shell::Color colour, float x, float y, float scale,
                           float tw, float th, const SunLight& sun);

// The cards of one building with the whole picture's top-left at (x, y),
// and its living parts over the cards that hold them (not on a bent ground).
// Tilted, the leaned group stands as one picture with one pick quad; on a
// bent ground each card stands on its own foot and leaves its own quad.
void draw_building_group(const Camera& camera, const qm_art::Atlas& atlas, const qm_art::Slot& slot,
                         std::span<const Card> cards, bool picked, float x, float y, float scale, Vec2 foot,
                         float visibility, const qm_art::Living* living = nullptr, const PickRequest& pick = {});

// The painted ground shadows of the buildings in view that stand as depth
// cards (bridges lie flat and keep theirs), laid on the ground in the tilted
// views while the sun casts none; `k` scales their opacity.
void draw_card_ground_shadows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera, float k);

}  // namespace ui::world_view
