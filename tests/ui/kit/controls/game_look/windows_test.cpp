// Windows, frames and buttons on the recording GPU: geometry on the desktop
// and the phone, corner rules, close-button targets, picture choice and the
// drawn fallbacks for missing pictures.
#include "ui/kit/controls/game_look/windows.hpp"

#include <gtest/gtest.h>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::game_look {
namespace {

using shell::Color;
using shell::Rect;

class Windows : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override {
        open();
        display::DP = 0;
        display::SAFE = {};
        display::TEXT_SIZE = 1;
        chrome::K_OVERRIDE.slot() = 1.0f;
        widgets::DRAWN_WINDOWS.slot().clear();
        widgets::BIGGEST.slot() = {};
        shell.begin_frame();
    }
    void TearDown() override {
        chrome::K_OVERRIDE.slot().reset();
        display::DP = 0;
        display::SAFE = {};
        close();
    }
    std::vector<shell::RecordedQuad> quads() {
        shell.recording().flush();
        return shell.recording().quads();
    }
    size_t count(Color c) {
        size_t n = 0;
        for (const auto& q : quads()) n += q.color == c;
        return n;
    }
    static qm::gfx::Image picture(uint32_t w, uint32_t h) {
        qm::gfx::Image img = qm::gfx::blank(w, h);
        std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(200));
        return img;
    }
};

TEST_F(Windows, OnTheDesktopTheRectangleStaysAndIsRecorded) {
    const WindowOut out = window_styled({100, 100, 500, 300}, "Title", 0, false);
    EXPECT_EQ(out.content, (Rect{102, 127, 496, 271}));
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(widgets::DRAWN_WINDOWS.slot(), (std::vector<Rect>{{100, 100, 500, 300}}));
    const widgets::Biggest b = widgets::BIGGEST.slot();
    EXPECT_EQ((Rect{b.x, b.y, b.w, b.h}), (Rect{100, 100, 506, 306}));
    EXPECT_EQ(title_grow(), 0);
}

TEST_F(Windows, OnAPhoneTheTitleBarGrowsUpUnlessItCrossesTheSafeTop) {
    display::DP = 3;
    chrome::K_OVERRIDE.slot() = 1.2f;
    // round(1.5 x round(31.2)) = 47, 16 more than 31.
    WindowOut out = window_styled({100, 100, 500, 300}, "Title", 0, false);
    EXPECT_EQ(widgets::DRAWN_WINDOWS.slot().back(), (Rect{100, 84, 500, 316}));
    EXPECT_FLOAT_EQ(out.content.y, 84 + 47 + 1);
    display::SAFE.top = 90;
    out = window_styled({100, 100, 500, 300}, "Title", 0, false);
    EXPECT_EQ(widgets::DRAWN_WINDOWS.slot().back(), (Rect{100, 100, 500, 300}));
    EXPECT_FLOAT_EQ(out.content.y, 100 + 47 + 1);
}

TEST_F(Windows, CornersOnlyOnWindowsWiderThan400) {
    pics->put("Graphics/Windows/Corner-Left.lit", picture(20, 10));
    pics->put("Graphics/Windows/Corner-Right.lit", picture(20, 10));
    const Color green{0.55f, 0.8f, 0.7f, 0.8f};
    window_styled({0, 0, 400, 300}, "Hi", 0, false);
    EXPECT_EQ(count(green), 0u);
    window_styled({0, 0, 401, 300}, "Hi", 0, false);
    EXPECT_EQ(count(green), 2u);
    // A missing left corner skips both.
    pics->remove("Graphics/Windows/Corner-Left.lit");
    chrome::set_install("/memory");
    shell.recording().clear_records();
    window_styled({0, 0, 600, 300}, "Hi", 0, false);
    EXPECT_EQ(count(green), 0u);
}

TEST_F(Windows, TheCloseButtonClicksOnItsIcon) {
    // Desktop, k = 1: the icon is (100 + 500 - 20 - 4, 103, 20, 20).
    shell.set_script(shell::FrameScript().mouse_down(1, 0, 585, 110).mouse_up(2, 0, 585, 110));
    std::vector<bool> closed;
    for (int i = 0; i < 3; ++i) {
        shell.end_frame();
        shell.begin_frame();
        frame_input::begin_frame();
        closed.push_back(window_styled({100, 100, 500, 300}, "Title", 0, true).closed);
    }
    EXPECT_EQ(closed, (std::vector<bool>{false, true, false}));  // frames 1, 2, 3: the release on 2
}

TEST_F(Windows, CloseButtonTargets) {
    const Rect icon{1250, 10, 30, 30};
    EXPECT_EQ(close_hit(icon, 47), icon);  // desktop: the icon itself
    display::DP = 3;
    // 132 wide, kept on the 1280-wide screen, ending at the title bar's bottom.
    EXPECT_EQ(close_hit(icon, 47), (Rect{1148, 0, 132, 47}));
    EXPECT_EQ(close_hit({500, 300, 30, 30}, 400), (Rect{449, 268, 132, 132}));
    EXPECT_EQ(close_hit({500, -50, 30, 30}, -10), (Rect{449, -10, 132, 0}));
}

TEST_F(Windows, ButtonPicturesByWidthAndState) {
    EXPECT_EQ(widgets::button_picture(96), "Btn1");
    EXPECT_EQ(widgets::button_picture(120), "Btn2");
    EXPECT_EQ(widgets::button_picture(145), "Btn3");
    pics->put("Graphics/Windows/Btn1Up.lit", picture(40, 20));
    pics->put("Graphics/Windows/Btn1Down.lit", picture(40, 20));
    const auto grey = chrome::win_fx("Btn1Up", 3), down = chrome::win_fx("Btn1Down", 0);
    ASSERT_TRUE(grey && down);
    widgets::marble_frame({0, 0, 96, 30}, false, true, false);  // disabled and pressed: the grey Up
    for (const auto& q : quads()) EXPECT_EQ(q.texture, grey->id);
    shell.recording().clear_records();
    widgets::marble_frame({0, 0, 96, 30}, true, true, false);
    for (const auto& q : quads()) EXPECT_EQ(q.texture, down->id);
}

TEST_F(Windows, DrawnFallbacksForMissingPictures) {
    struct Case {
        bool enabled, pressed, reddish;
        Color body;
    };
    const Case cases[] = {
        {false, true, false, {0.2f, 0.22f, 0.21f, 1}}, {true, false, false, {0.1f, 0.25f, 0.19f, 1}},
        {true, false, true, {0.45f, 0.06f, 0.03f, 1}}, {true, true, false, {0.16f, 0.36f, 0.28f, 1}},
        {true, true, true, {0.55f, 0.09f, 0.04f, 1}},
    };
    for (const Case& c : cases) {
        shell.recording().clear_records();
        widgets::marble_frame({0, 0, 100, 30}, c.enabled, c.pressed, c.reddish);
        const auto q = quads();
        ASSERT_EQ(q.size(), 9u);  // body, two outlines of four bands
        EXPECT_EQ(q[0].color, c.body);
        const Color edge = c.enabled ? Color{0.8f, 0.8f, 0.84f, 1} : Color{0.3f, 0.31f, 0.34f, 1};
        EXPECT_EQ(q[1].color, edge);
    }
    // The close button's drawn cross.
    shell.recording().clear_records();
    close_button_at({10, 10, 20, 20}, {10, 10, 20, 20}, true);
    shell.recording().flush();
    EXPECT_EQ(shell.recording().meshes().size(), 2u);
    EXPECT_EQ(quads()[0].color, (Color{0.05f, 0.08f, 0.06f, 1}));
}

TEST_F(Windows, SteelOutlineThicknessAndTheTinyRectangle) {
    // No steel picture: grey bands. Weight 2 and up double the thickness.
    for (auto [weight, want] :
         {std::pair{uint8_t(0), 3.0f}, {uint8_t(1), 3.0f}, {uint8_t(2), 6.0f}, {uint8_t(5), 6.0f}}) {
        shell.recording().clear_records();
        chrome::steel_outline({0, 0, 100, 50}, weight, 1, 3);
        EXPECT_FLOAT_EQ(quads().at(0).rect.h, want) << int(weight);
    }
    // A silver frame of 0.5 draws at 1.
    shell.recording().clear_records();
    chrome::silver_frame({0, 0, 100, 50}, 0.5f);
    EXPECT_FLOAT_EQ(quads().at(0).rect.h, 1);
    // Narrower than half a source pixel: still the grey fallback without
    // the picture.
    shell.recording().clear_records();
    chrome::steel_outline({0, 0, 0.4f, 50}, 2, 1, 1);
    ASSERT_FALSE(quads().empty());
    EXPECT_EQ(quads()[0].color, (Color{0.8f, 0.8f, 0.84f, 1}));
}

TEST_F(Windows, GlowRingsAndTheGrownTitle) {
    glow_frame({100, 100, 50, 40}, {1, 0.5f, 0, 0.8f}, true);
    const auto q = quads();
    ASSERT_EQ(q.size(), 12u);  // three rings of four bands, 3k thick
    EXPECT_EQ(q[0].rect, (Rect{100, 100, 50, 3}));
    EXPECT_FLOAT_EQ(q[4].color.a, 0.8f * 0.45f);
    EXPECT_FLOAT_EQ(q[8].rect.x, 100 - 0.7f * 3 * 2);
    EXPECT_FLOAT_EQ(q[8].rect.w, 50 + 1.4f * 3 * 2);
    // A text size of 1.5 on the desktop: a title scale of 1.5 (2 is too far to snap).
    display::TEXT_SIZE = 1.5f;
    EXPECT_FLOAT_EQ(title_grow(), 13);
    display::TEXT_SIZE = 1;
}

TEST(SteelChunks, PictureRowsBoundTheChunks) {
    // A 64 x 2 picture: a 100-texel top is 64 from row 0 and 36 from row 1.
    EXPECT_EQ(chrome::steel_chunks(0, 100, 64, 2), (std::vector<chrome::SteelChunk>{{0, 0, 64}, {64, 64, 36}}));
    // The right side then starts at line position 100: row 1, column 36.
    const auto right = chrome::steel_chunks(100, 50, 64, 2);
    EXPECT_EQ(right.front(), (chrome::SteelChunk{0, 100, 28}));
    EXPECT_EQ(right.back(), (chrome::SteelChunk{28, 0, 22}));  // wrapped to the line's start
    EXPECT_TRUE(chrome::steel_chunks(0, 10, 0, 0).empty());
    EXPECT_EQ(chrome::steel_chunks(5, 3, 1, 1), (std::vector<chrome::SteelChunk>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}));
}

TEST_F(Windows, SteelOutlineFromThePictureWalksThePerimeter) {
    pics->put("Graphics/Windows/SteelLine.lit", picture(64, 2));
    chrome::steel_outline({0, 0, 100, 20}, 1, 1, 1);
    const auto q = quads();
    // Top: 64 + 36; right: 20 (from 100: row 1, column 36, 28 left); bottom; left.
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q[0].source, (Rect{0, 0, 64, 1}));
    EXPECT_EQ(q[1].source, (Rect{0, 1, 36, 1}));
    EXPECT_EQ(q[1].rect, (Rect{64, 0, 36, 1}));
    // Narrower than half a source pixel: no steel at all.
    shell.recording().clear_records();
    chrome::steel_outline({0, 0, 0.4f, 50}, 2, 1, 1);
    EXPECT_TRUE(quads().empty());
}

TEST_F(Windows, ShadedBoxCornersFitHalfTheBox) {
    pics->put("Graphics/Windows/Corner_Frame-LU.lit", picture(26, 26));
    chrome::shaded_text_box({0, 0, 200, 30}, 0.5f);
    const auto q = quads();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().rect, (Rect{0, 0, 15, 15}));
}

}  // namespace
}  // namespace ui::game_look
