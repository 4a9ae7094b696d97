// Stand-in for ui::chrome: title_grow, window_grown, window_with_title_color_grown, steel_outline, silver_frame, text_box_sides, text_box_frame, marble_frame, defeat_button and the drawing spell_icon are flat-coloured placeholders of the source game's window art.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/shell/geometry.hpp"

namespace qm::data {
struct SpellDef;
}

namespace ui::chrome {

float title_grow();
void window_grown(shell::Rect rect, std::string_view title, int a, int b);
void window_with_title_color_grown(shell::Rect rect, std::string_view title, bool defeat, int a, shell::Color colour);
// Kind 1 an outline, kind 2 a divider.
void steel_outline(shell::Rect rect, uint8_t kind);
void silver_frame(shell::Rect rect, float width);
void text_box_sides(shell::Rect rect);
void text_box_frame(shell::Rect rect);
void marble_frame(shell::Rect rect, bool enabled, bool hovered, int style);
void defeat_button(shell::Rect rect, std::string_view label, bool enabled, bool hovered);
void spell_icon(const qm::data::SpellDef& spell, shell::Rect rect);

}  // namespace ui::chrome
