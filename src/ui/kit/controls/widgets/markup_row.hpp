// One laid-out row of the source game's marked-up text, drawn in the current
// face: justified rows spread their words over the width, last rows and rows
// without spaces start at the left, other rows are centred. "_" stands for a
// space that must not break and is shown and measured as a space.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui::widgets {

struct MarkupRow {
    std::string text;
    bool justify = false;
    bool last = false;
    uint8_t style = 0;  // the line's markup style, 0 to 3
};

// Called with a piece of the row (underscores shown as spaces) and its x.
using DrawPiece = std::function<void(std::string_view piece, float x, float y)>;

void draw_markup_row_in_face(const MarkupRow& row, const DrawPiece& draw, float x, float y, float width, float size);
// Where a centred row starts: x + truncate((width - t) / 2), t the sum of the
// characters' widths.
float centred_row_x(std::string_view row, float x, float width, float size);

}  // namespace ui::widgets
