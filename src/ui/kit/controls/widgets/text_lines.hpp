// The lines of multi-line text areas (a list of items, cached or not, and
// the source game's marked-up paragraphs), the widest of a set of markup
// rows, and the two ways a markup row's words are drawn: in the current
// face, or with the chrome's shadowed text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/widgets/markup_row.hpp"

namespace ui::widgets {

// Each paragraph of the marked-up text broken into rows measured in the
// current face; rows of a paragraph line are justified.
std::vector<MarkupRow> markup_lines(std::string_view text, float width, float size);

// The ink of a markup style: plain, '*', '|' and '@' rows.
shell::Color markup_colour(uint8_t style);

// The largest sum of the characters' widths over the rows, at least `minimum`.
float widest_markup_row(const std::vector<MarkupRow>& rows, float size, float minimum);

// Every word at its place, drawn in the current face at its native size.
void draw_markup_row_face(const MarkupRow& row, shell::Color color, float x, float y, float width, float size);
// Every word at its place, with the chrome's shadowed text at the row's size.
void draw_markup_row_shadowed(const MarkupRow& row, shell::Color color, float x, float y, float width, float size);

}  // namespace ui::widgets
