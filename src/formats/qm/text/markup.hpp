// The source game's in-text markup: "#\" and CR LF break lines; '^' makes a
// line plain, otherwise it is an indented, justified paragraph; '*', '|' and
// '@' give it a style. Also breaks a line into rows for a width and spreads
// a row's words over a width. Measuring belongs to the font layer, which
// passes its measurer in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::text::markup {

struct Line {
    std::string text;  // markers removed; a paragraph starts with six underscores
    bool paragraph = false;
    uint8_t style = 0;  // 0 plain, 1 '*', 2 '|', 3 '@'
    bool operator==(const Line&) const = default;
};

struct Row {
    std::string text;  // without trailing spaces
    bool last = false;
    bool operator==(const Row&) const = default;
};

// The advance width of one character at a font size.
using Measure = std::function<float(char32_t c, float size)>;
// The width of the row with this index (0 for the first).
using RowWidth = std::function<float(size_t row)>;

std::vector<Line> parse(std::string_view text);
Line line(std::string_view s);

std::vector<Row> wrap_by(std::string_view text, const RowWidth& width, float size, const Measure& measure);
std::vector<Row> wrap(std::string_view text, float width, float size, const Measure& measure);

// One offset per character of the row, from its left edge; every word
// starts at a whole number.
std::vector<float> justify(std::string_view row, float size, float target, const Measure& measure);

}  // namespace qm::text::markup
