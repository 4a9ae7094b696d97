// A text's glyphs drawn from wherever the atlas packed them: on a fresh page
// they sit at its first column and row, after other texts further in. Drawn
// by the real GL window at a fractional position, so linear filtering reads
// the texels around each glyph; both must draw the same pixels. Through the
// TrueType drawing every text ends in when no sheet font serves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/no_window.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace ui::script_font {
namespace {

constexpr uint32_t W = 160, H = 60;
const char* const TEXT = "Wyvern";

// A new window is a new GPU, so the atlas starts with an empty page.
std::optional<shell::Image> drawn(const std::vector<std::string>& before, std::string& why) {
    auto window = morvek_test::open_reference_window(W, H, why);
    if (!window) return std::nullopt;
    window->begin_frame();
    // Large enough that the first shelf fills and the text lands on a later one.
    for (const std::string& t : before) widgets::text_ttf(t, {1, 1, 1, 1}, 0, 50, 72);
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    widgets::text_ttf(TEXT, {1, 1, 1, 1}, 10.37f, 40.61f, 20);
    window->gpu().flush();
    shell::Image screen = window->gpu().read_screen();
    shell::set_active(nullptr);
    window.reset();
    return screen;
}

TEST(GlyphAtlas, ATextLooksTheSameWhereverItsGlyphsWerePacked) {
    std::string why;
    const auto fresh = drawn({}, why);
    if (!fresh) MORVEK_NO_WINDOW(why);
    const auto packed = drawn({"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789"}, why);
    ASSERT_TRUE(packed) << why;
    const shell::Image& first = *fresh;
    const shell::Image& later = *packed;
    ASSERT_EQ(first.w, W);
    ASSERT_EQ(later.w, W);
    ASSERT_EQ(first.rgba.size(), later.rgba.size());
    size_t lit = 0, differ = 0;
    int worst = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) {
        lit += i % 4 == 0 && first.rgba[i] > 128;
        const int d = std::abs(int(first.rgba[i]) - int(later.rgba[i]));
        differ += d != 0;
        worst = std::max(worst, d);
    }
    EXPECT_GT(lit, 50u);  // the text was drawn at all
    EXPECT_EQ(differ, 0u) << "worst channel difference " << worst;
}

}  // namespace
}  // namespace ui::script_font
