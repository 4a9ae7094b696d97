// The interface scale on screens of several shapes, with the cap, the window
// override and the game bar sizes.
#include "ui/kit/draw/chrome/scale.hpp"

#include <gtest/gtest.h>

#include "ui/kit/base/display/display.hpp"
#include "ui/shell/headless_shell.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"

namespace ui::chrome {
namespace {

struct Screen {
    shell::HeadlessShell shell;
    explicit Screen(shell::Size s) : shell(s) {
        shell::set_active(&shell);
        display::SCALE = 0;
        display::WINDOW_K = 0;
        display::DP = 0;
        display::SAFE = {};
        display::BAR_SIZE = display::BarSize::Large;
    }
    ~Screen() {
        shell::set_active(nullptr);
        display::SCALE = 0;
        display::WINDOW_K = 0;
        display::DP = 0;
        display::BAR_SIZE = display::BarSize::Large;
    }
};

TEST(Scale, FitsTheSourceGamesScreenWithFloorAndCap) {
    {
        Screen s({1024, 768});
        EXPECT_FLOAT_EQ(k(), 1 / 0.9375f);
        EXPECT_FLOAT_EQ(opx(), 1.0f);
        EXPECT_EQ(bar_height(), 85);
        EXPECT_EQ(fit_bar_height(), bar_height());
        display::SCALE = 0.8f;
        EXPECT_FLOAT_EQ(k(), 0.8f);
        EXPECT_FLOAT_EQ(fit_k(), 1 / 0.9375f);
    }
    Screen small({320, 240});
    EXPECT_EQ(k(), 0.5f);
}

TEST(Scale, WindowOverrideMovesOnlyKAndOpx) {
    const morvek_test::KeptDisplay kept_display;
    Screen s({1280, 800});
    display::DP = 2;
    const float strip = strip_k(), fit = fit_k(), bar = bar_k();
    display::WINDOW_K = 1.3f;
    EXPECT_FLOAT_EQ(k(), 1.3f);
    EXPECT_FLOAT_EQ(opx(), 1.21875f);
    EXPECT_EQ(strip_k(), strip);
    EXPECT_EQ(fit_k(), fit);
    EXPECT_EQ(bar_k(), bar);
}

TEST(Scale, BarFactorBySize) {
    // 1280 x 800 with 2 points a pixel: r = 800/768/0.9375, big = (1280 - 180) / 693.75.
    const float r = (800.0f / 768.0f) / 0.9375f, big = (1280.0f - 180.0f) / 693.75f;
    Screen s({1280, 800});
    display::DP = 2;
    struct Case {
        display::BarSize size;
        float want;
    };
    for (auto c : {Case{display::BarSize::Normal, r}, Case{display::BarSize::Medium, (big + r) / 2},
                   Case{display::BarSize::Large, big}}) {
        display::BAR_SIZE = c.size;
        EXPECT_FLOAT_EQ(bar_k(), c.want) << int(c.size);
    }
    // The safe area's sides take room from the bar.
    display::SAFE.left = 100;
    EXPECT_FLOAT_EQ(bar_k(), (1280.0f - 280.0f) / 693.75f);
    // The desktop, and an upright screen, keep the strip factor whatever the size.
    display::DP = 0;
    EXPECT_EQ(bar_k(), strip_k());
    Screen upright({800, 1280});
    display::DP = 2;
    EXPECT_EQ(bar_k(), strip_k());
}

TEST(Scale, CanvasTopCentresOnTallScreensOnly) {
    {
        Screen s({800, 1200});  // k = 0.8333, canvas 600 high
        EXPECT_EQ(canvas_top(), 300);
        display::WINDOW_K = 2;  // 1440 > 1200: no room
        EXPECT_EQ(canvas_top(), 0);
    }
    Screen wide({1600, 1200});  // 4:3
    EXPECT_EQ(canvas_top(), 0);
}

}  // namespace
}  // namespace ui::chrome
