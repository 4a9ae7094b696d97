#include "ui/kit/controls/widgets/markup_row.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/qm/text/markup.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {
namespace {

TEST(MarkupRows, JustifiedCentredAndLeftRows) {
    morvek_test::load_fonts_quietly();
    std::vector<std::pair<std::string, float>> drawn;
    auto draw = [&](std::string_view piece, float x, float) { drawn.emplace_back(std::string(piece), x); };
    const float size = 18;

    // Centred: underscores are measured (and shown) as spaces.
    draw_markup_row_in_face({"_x_", false, false}, draw, 10, 0, 200, size);
    const float t = 2 * glyph_width(U' ', size) + glyph_width(U'x', size);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (std::pair<std::string, float>{" x ", 10 + std::trunc((200 - t) / 2)}));
    EXPECT_EQ(glyph_width(U'_', size), glyph_width(U' ', size));

    // Justified and not last: each word at its first character's position.
    drawn.clear();
    draw_markup_row_in_face({"ab c_d ef", true, false}, draw, 10, 0, 300, size);
    const auto pos =
        qm::text::markup::justify("ab c_d ef", size, 300, [](char32_t c, float s) { return glyph_width(c, s); });
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], (std::pair<std::string, float>{"ab", 10 + pos[0]}));
    EXPECT_EQ(drawn[1], (std::pair<std::string, float>{"c d", 10 + pos[3]}));
    EXPECT_EQ(drawn[2], (std::pair<std::string, float>{"ef", 10 + pos[7]}));

    // Justified but last, or without a space: left-aligned whole.
    drawn.clear();
    draw_markup_row_in_face({"ab cd", true, true}, draw, 10, 0, 300, size);
    draw_markup_row_in_face({"a_b", true, false}, draw, 10, 0, 300, size);
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, float>>{{"ab cd", 10}, {"a b", 10}}));
}

}  // namespace
}  // namespace ui::widgets
