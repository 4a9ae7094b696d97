#include "ui/kit/controls/widgets/text_lines.hpp"

#include <gtest/gtest.h>

#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, MarkupParagraphsBreakIntoJustifiedRows) {
    morvek_test::load_fonts_quietly();
    const auto rows = markup_lines("^plain#\\words in a paragraph", glyph_width(U'w', 18) * 8, 18);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "plain");
    EXPECT_FALSE(rows[0].justify);
    EXPECT_TRUE(rows[0].last);
    EXPECT_TRUE(rows[1].justify);
    EXPECT_FALSE(rows[1].last);
    EXPECT_EQ(rows[1].text.substr(0, 6), "______");
    EXPECT_TRUE(rows.back().last);
}

TEST(TextLines, WidestMarkupRowSumsItsCharacters) {
    morvek_test::load_fonts_quietly();
    const float w = glyph_width(U'a', 18) + glyph_width(U' ', 18) + glyph_width(U'b', 18);
    const std::vector<MarkupRow> rows = {{"a", false, false}, {"a_b", true, true}};
    EXPECT_FLOAT_EQ(widest_markup_row(rows, 18, 0), w);
    EXPECT_FLOAT_EQ(widest_markup_row(rows, 18, w + 5), w + 5);
    EXPECT_FLOAT_EQ(widest_markup_row({}, 18, 3), 3);
}

TEST(TextLines, RowVariantsDrawInTheRowsColour) {
    morvek_test::load_fonts_quietly();
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    const shell::Color gold{0.9f, 0.7f, 0.2f, 1};
    auto colours = [&](auto&& draw) {
        shell.recording().clear_records();
        draw();
        shell.gpu().flush();
        std::vector<shell::Color> out;
        for (const auto& q : shell.recording().quads()) out.push_back(q.color);
        return out;
    };
    const auto face = colours([&] { draw_markup_row_face({"ab cd", false, false}, gold, 0, 30, 300, 18); });
    ASSERT_FALSE(face.empty());
    for (const auto& c : face) EXPECT_EQ(c, gold);
    const auto shadowed = colours([&] { draw_markup_row_shadowed({"ab cd", false, false}, gold, 0, 30, 300, 18); });
    EXPECT_GT(shadowed.size(), face.size());  // a shadow under the words
    EXPECT_EQ(shadowed.back(), gold);
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets
