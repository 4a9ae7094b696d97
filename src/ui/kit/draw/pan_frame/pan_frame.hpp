// The pan in a frame: it follows the input at the frame's start, moves the
// windows' swipe areas and drag sources with the interface, and covers the
// bottom bar with a clip; the offset and the switches are ui/kit/input/pan.
#pragma once

#include <cstdint>

#include "game/rules/formation/formation.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::pan_frame {

void begin_frame(bool may_act, uint64_t screen, uint64_t dialogs);
void end_frame();
void cover_bar();
void restore_scissor();
void window_area(shell::Rect r);
void drag_source(shell::Rect r);
// A formation's cards as a screen lays them out: the cards of every row of
// the formation, each at (left + pitch_x x column, top + pitch_y x line) in
// whole units, column and line from the formation's display order; a line
// past the last shown is held to it, and lines count from the bottom when
// the grid is drawn the other way up.
struct CardGrid {
    rules::formation::Formation formation;
    float left = 0, top = 0, pitch_x = 0, pitch_y = 0, card_w = 0, card_h = 0;
    uint8_t lines = 2;
    bool upside_down = false;
};
// The cards' bounding rectangle; empty without cards.
shell::Rect grid_box(const CardGrid& g);
// One drag source over the grid's cards (as drag_source).
void drag_grid(const CardGrid& g);
void pull_source(shell::Rect r, mapped::SwipeKind kind, float param);

}  // namespace ui::pan_frame
