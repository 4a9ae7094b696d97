// The small pictures and marks of unit cards and formation grids: trait
// emblems, empty slots with their row emblems, badges, the card's shadow,
// wounds, death veil and experience glow, and the two portrait treatments.
// Each has a drawn fallback for a missing picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/qm/gfx/image.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::game_look {

void trait_icon(std::string_view picture, float x, float y, float size);
void empty_cell(shell::Rect r, uint8_t row, bool hint);
// The row emblem: 0 front, 1 back, 2 reserve (any other kind the front's).
void cell_icon(uint8_t row, shell::Rect r);
void badge(std::string_view picture, shell::Color color, float cx, float cy, float size);
// `covered`: the card is drawn over it next, opaque and whole, so its
// shadow is drawn only where it shows.
void unit_shadow(shell::Rect card, bool covered = false);
// The share of the card the wounds cover, from the bottom (0..1).
float wound_share(float hit_points, float maximum);
void wounds(shell::Rect card, float hit_points, float maximum);
void death_veil(shell::Rect card);
// The strip's row offset used for an animation offset.
float xp_offset(float offset, uint32_t picture_height);
bool xp_glow(shell::Rect card, float offset);
bool xp_veil(shell::Rect card, float offset);
void lock_portrait(qm::gfx::Image& image);

}  // namespace ui::game_look
