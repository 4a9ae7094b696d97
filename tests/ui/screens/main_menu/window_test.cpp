// The title's framed menu window: where it stands on each screen, and the
// window factor a phone placement lends it for one scope.
#include "ui/screens/main_menu/window.hpp"

#include <gtest/gtest.h>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::main_menu {
namespace {

using shell::Rect;

bool within(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

TEST(TitleWindow, APhoneStandsItAtTheTitlePlacementAndTheDesktopBelowTheCanvasTop) {
    struct Case {
        const char* what;
        shell::Size screen;
        float dp;
        bool placed;
    };
    const Case cases[] = {{"upright phone", {540, 960}, 1.5f, true},
                          {"sideways phone", {1280, 800}, 1.5f, true},
                          {"desktop", {1280, 800}, 0, true},
                          {"upright, kept centred", {540, 960}, 1.5f, false}};
    for (const Case& c : cases) {
        testing::Frames f(c.screen);
        display::DP = c.dp;
        f.next();
        window_layout::Placement p = window_layout::portrait_title_now(594, 480);
        if (!p.placed) p = window_layout::sideways_now(594, 480);
        bool closed = true;
        const Rect content = window("About", 594, 480, closed, c.placed);
        EXPECT_FALSE(closed) << c.what;
        if (c.placed && c.dp > 0) {
            ASSERT_TRUE(p.placed) << c.what;
            EXPECT_TRUE(within(content, {p.x, p.y, p.w, p.h})) << c.what;
            EXPECT_GT(content.w, 0.9f * p.w) << c.what;
            EXPECT_LE(p.y + p.h, window_layout::title_bottom()) << c.what << ": above the chips";
        } else {
            // Centred, its top 190 k under the canvas top or pulled up to fit.
            const float k = chrome::k();
            const float top = std::max(std::min(190 * k + chrome::canvas_top(), float(c.screen.h) - 480 * k), 0.0f);
            EXPECT_NEAR(content.x + content.w / 2, float(c.screen.w) / 2, 1) << c.what;
            EXPECT_GT(content.y, top) << c.what;
            EXPECT_LT(content.y, top + 40 * k) << c.what;
        }
    }
}

TEST(TitleWindow, TheFactorHoldsThePlacementsScaleForItsScopeOnly) {
    testing::Frames f({540, 960});
    display::DP = 1.5f;
    f.next();
    display::WINDOW_K = 0.25f;
    const float k = window_layout::portrait_title_now(594, 480).k;
    {
        const TitleWindowFactor factor(594, 480);
        EXPECT_FLOAT_EQ(display::WINDOW_K, k);
    }
    EXPECT_FLOAT_EQ(display::WINDOW_K, 0.25f);
    // Without a placement (a desktop) the factor stays as it was.
    display::DP = 0;
    {
        const TitleWindowFactor factor(594, 480);
        EXPECT_FLOAT_EQ(display::WINDOW_K, 0.25f);
    }
}

}  // namespace
}  // namespace ui::main_menu
