#include "ui/kit/controls/widgets/text_effects.hpp"

#include <gtest/gtest.h>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace ui::widgets {
namespace {

TEST(TextEffects, ShadowOffsetsAndHintSizes) {
    const std::pair<float, float> offsets[] = {{14, 1}, {28, 2}, {70, 2}, {7, 1}, {21, 1.5f}};
    for (auto [size, d] : offsets) EXPECT_EQ(widgets::shadow_offset(size), d) << size;
    EXPECT_EQ(hint_start_size(20), 12.0f);
    EXPECT_EQ(hint_start_size(10), 11.0f);
    EXPECT_EQ(hint_start_size(30), 19.0f);
}

TEST(TextEffects, WrapWordsInTheCurrentFace) {
    morvek_test::load_fonts_quietly();
    EXPECT_EQ(wrap_words("", 20, 100), (std::vector<std::string>{}));
    EXPECT_EQ(wrap_words(" \t ", 20, 100), (std::vector<std::string>{}));
    EXPECT_EQ(wrap_words("a  b", 20, 1000), (std::vector<std::string>{"a b"}));
    const float w = widgets::measure("one two", 20).width;
    EXPECT_EQ(wrap_words(" one two three ", 20, w), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(wrap_words("enormous", 20, 1), (std::vector<std::string>{"enormous"}));
}

TEST(TextEffects, TheVeilCoversTheBiggestWindowOrTheScreen) {
    shell::HeadlessShell shell({640, 480});
    shell::set_active(&shell);
    shell.begin_frame();
    under_message();
    BIGGEST.slot() = {true, 10, 20, 300, 200};
    under_message();
    shell.gpu().flush();
    const auto& q = shell.recording().quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].rect, (shell::Rect{0, 0, 640, 480}));
    EXPECT_EQ(q[1].rect, (shell::Rect{10, 20, 300, 200}));
    EXPECT_EQ(q[1].color, (shell::Color{0, 0, 0, 0.35f}));
    BIGGEST.slot() = {};
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets

namespace ui::widgets {
namespace {

TEST(TextEffects, EngravedTextTakesItsSizeFromTheCapitalHeight) {
    morvek_test::load_fonts_quietly();
    shell::HeadlessShell shell({640, 480});
    shell::set_active(&shell);
    shell.begin_frame();
    // Wide room: the capital height alone decides; a narrow one limits it.
    const float free = engraved_centered("Play", {1, 1, 1, 1}, {0, 0, 0, 1}, 320, 240, 20, 10000, 1, 1);
    const float h = widgets::measure_in(qm_font::face_font_entry(0, 0), "H", free).offset_y;
    EXPECT_NEAR(h, 20, 1.5);
    shell.gpu().flush();
    // Twelve copies: five outline offsets and the body, each doubled.
    size_t glyphs = shell.recording().quads().size();
    EXPECT_EQ(glyphs % 12, 0u);
    const float narrow = engraved_centered("Play", {1, 1, 1, 1}, {0, 0, 0, 1}, 320, 240, 20, 41, 1, 1);
    EXPECT_LT(narrow, free);
    EXPECT_LE(widgets::measure_in(qm_font::face_font_entry(0, 0), "Play", narrow).width, 41);
    // Nothing to draw: no quads, and the cap height alone gives the size.
    shell.recording().clear_records();
    EXPECT_EQ(engraved_centered("", {1, 1, 1, 1}, {0, 0, 0, 1}, 0, 0, 20, 100, 1, 1), free);
    shell.gpu().flush();
    EXPECT_TRUE(shell.recording().quads().empty());
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets

namespace ui::widgets {
namespace {

TEST(TextEffects, SubtractiveTextDrawsUnderThePlainSubtractiveMaterial) {
    morvek_test::load_fonts_quietly();
    shell::HeadlessShell shell({640, 480});
    shell::set_active(&shell);
    shell.begin_frame();
    subtractive_text("Exit", {100, 100, 200, 40}, 20, 24, 24, 24);
    chrome::fill({0, 0, 1, 1}, {1, 1, 1, 1});  // afterwards the sprite material again
    shell.gpu().flush();
    const auto& q = shell.recording().quads();
    ASSERT_GE(q.size(), 2u);
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        EXPECT_EQ(q[i].material_name, "subtractive text") << i;
        EXPECT_EQ(q[i].color, (shell::Color{24 / 255.0f, 24 / 255.0f, 24 / 255.0f, 1})) << i;
    }
    EXPECT_EQ(q.back().material_name, "sprite");
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets
