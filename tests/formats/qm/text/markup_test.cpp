#include "formats/qm/text/markup.hpp"

#include <gtest/gtest.h>

#include <cmath>

using qm::text::markup::Line;
using qm::text::markup::Row;

namespace {
// Every character is 10 units wide, whatever the size.
float fixed10(char32_t, float) { return 10.0f; }
const qm::text::markup::Measure FIXED = fixed10;

std::vector<Row> wrap(std::string_view text, float width) { return qm::text::markup::wrap(text, width, 12.0f, FIXED); }
}  // namespace

TEST(Markup, Parse) {
    using V = std::vector<Line>;
    EXPECT_EQ(qm::text::markup::parse(""), V{});
    EXPECT_EQ(qm::text::markup::parse("abc"), (V{{"______abc", true, 0}}));
    EXPECT_EQ(qm::text::markup::parse("a#\\b"), (V{{"______a", true, 0}, {"______b", true, 0}}));
    EXPECT_EQ(qm::text::markup::parse("a\r\n"), (V{{"______a", true, 0}, {"______", true, 0}}));
    EXPECT_EQ(qm::text::markup::parse("a#\\\r\n"), (V{{"______a", true, 0}, {"______", true, 0}, {"______", true, 0}}));
    // A lone CR or LF is no break.
    EXPECT_EQ(qm::text::markup::parse("^a\nb\rc"), (V{{"a\nb\rc", false, 0}}));
}

TEST(Markup, LineMarkers) {
    EXPECT_EQ(qm::text::markup::line("^Title"), (Line{"Title", false, 0}));
    EXPECT_EQ(qm::text::markup::line("*Hi"), (Line{"______Hi", true, 1}));
    EXPECT_EQ(qm::text::markup::line("x@y|z*"), (Line{"______xyz", true, 3}));
    EXPECT_EQ(qm::text::markup::line("^|#NAME?"), (Line{"NAME?", false, 2}));
    EXPECT_EQ(qm::text::markup::line(""), (Line{"______", true, 0}));
}

TEST(Markup, Wrap) {
    using V = std::vector<Row>;
    EXPECT_EQ(wrap("", 100), (V{{"", true}}));
    EXPECT_EQ(wrap("fits here", 90), (V{{"fits here", true}}));
    // "ab cd ef" at 50: the sixth character overflows; the row ends after the last space.
    EXPECT_EQ(wrap("ab cd ef", 50), (V{{"ab cd", false}, {"ef", true}}));
    // The overflowing character may itself be the space that ends the row.
    EXPECT_EQ(wrap("abcde fg", 50), (V{{"abcde", false}, {"fg", true}}));
    // A final space that no longer fits: the row without it, then an empty last row.
    EXPECT_EQ(wrap("abc ", 30), (V{{"abc", false}, {"", true}}));
    // A word wider than the row breaks after its first character, row after row.
    EXPECT_EQ(wrap("abcd", 25), (V{{"a", false}, {"b", false}, {"cd", true}}));
    EXPECT_EQ(wrap("x abcdef", 40), (V{{"x", false}, {"a", false}, {"b", false}, {"cdef", true}}));
    // Cyrillic counts characters, not bytes.
    EXPECT_EQ(wrap("мир да", 30), (V{{"мир", false}, {"да", true}}));
    // Zero and NaN widths still end.
    EXPECT_EQ(wrap("ab", 0), (V{{"a", false}, {"b", false}, {"", true}}));
    EXPECT_EQ(wrap("ab cd", std::nanf("")), (V{{"ab cd", true}}));
}

TEST(Markup, WrapAsksTheWidthOncePerRow) {
    std::vector<size_t> asked;
    auto widths = [&](size_t row) {
        asked.push_back(row);
        return 20.0f + 20.0f * static_cast<float>(row);
    };
    auto rows = qm::text::markup::wrap_by("aa bbb cccc dd", widths, 12.0f, FIXED);
    EXPECT_EQ(rows, (std::vector<Row>{{"aa", false}, {"bbb", false}, {"cccc", false}, {"dd", true}}));
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1, 2, 3}));
}

TEST(Markup, Justify) {
    using V = std::vector<float>;
    EXPECT_EQ(qm::text::markup::justify("abc", 12, 100, FIXED), (V{0, 10, 20}));
    // Two words of 20 over 55: one gap of 15.
    EXPECT_EQ(qm::text::markup::justify("ab cd", 12, 55, FIXED), (V{0, 10, 20, 35, 45}));
    // Gaps of 2.5: the word after the first gap starts at 22.5 rounded up,
    // the next at exactly 45.
    EXPECT_EQ(qm::text::markup::justify("ab cd ef", 12, 65, FIXED), (V{0, 10, 20, 23, 33, 43, 45, 55}));
    // Gaps of 1/3: exact word starts 10.33, 20.67 and 31 give 10, 21 and 31;
    // rounding never accumulates.
    EXPECT_EQ(qm::text::markup::justify("a b c d", 12, 41, FIXED), (V{0, 10, 10, 20, 21, 31, 31}));
    // Glyphs already wider than the target: negative gaps, overlapping words.
    EXPECT_EQ(qm::text::markup::justify("ab cd", 12, 30, FIXED), (V{0, 10, 20, 10, 20}));
}
