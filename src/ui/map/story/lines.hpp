// The diary's and the chronicle's rows as list lines (chapter headings, day
// markers, rows) and as the visual lines a list scrolls through, every row's
// text broken to the list's width.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "game/rules/journal/rows.hpp"

namespace rules::chronicle {
struct Chronicle;
}

namespace ui::story {

namespace line {
struct Chapter {
    uint32_t number = 0;
    bool operator==(const Chapter&) const = default;
};
struct Row {
    uint64_t index = 0;
    bool operator==(const Row&) const = default;
};
struct Day {
    uint64_t day = 0;
    bool operator==(const Day&) const = default;
};
}  // namespace line
using Line = std::variant<line::Chapter, line::Row, line::Day>;

namespace visual {
struct Heading {
    uint32_t chapter = 0;
    bool operator==(const Heading&) const = default;
};
struct Day {
    uint64_t day = 0;
    bool operator==(const Day&) const = default;
};
struct Text {
    std::string text;
    bool more = false;  // set on every line of a row but its last
    bool operator==(const Text&) const = default;
};
struct Gap {
    bool operator==(const Gap&) const = default;
};
}  // namespace visual
using Visual = std::variant<visual::Heading, visual::Day, visual::Text, visual::Gap>;

// Headings only when the rows span more than one chapter.
std::vector<Line> journal_lines(const std::vector<rules::journal::Row>& rows);
// Always a heading and a day before the first row, then one at each change.
std::vector<Line> chronicle_lines(const std::vector<rules::journal::Row>& rows, const rules::chronicle::Chronicle& c);

// How a text breaks into lines at a width and size.
using Wrap = std::function<std::vector<std::string>(std::string_view text, float width, float size)>;
std::vector<Visual> chronicle_visual(const std::vector<Line>& lines, const std::vector<rules::journal::Row>& rows,
                                     float size, float width, const Wrap& wrap);
// The same, broken with the toolkit's markup wrapping in the current face.
std::vector<Visual> chronicle_visual(const std::vector<Line>& lines, const std::vector<rules::journal::Row>& rows,
                                     float size, float width);

}  // namespace ui::story
