// The preparation bar's fraction and the panel it is drawn in: never a
// division by zero, never past full, and sized by the display unit.
#include "ui/screens/prep_line/prep_line.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/base/display/display.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

TEST(PrepLine, FractionOfTheConversion) {
    using P = std::optional<std::pair<uint64_t, uint64_t>>;
    struct Case {
        P progress;
        float fraction;
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {P({0, 0}), 0},
        {P({5, 0}), 0},
        {P({1, 4}), 0.25f},
        {P({4, 4}), 1},
        {P({9, 4}), 1},
        {P({UINT64_MAX, UINT64_MAX}), 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui::prep_line::fraction(c.progress), c.fraction);
}

// The drawn quads of one panel on a screen of that size and density.
std::vector<ui::shell::RecordedQuad> panel(ui::shell::Size screen, float dp) {
    ui::display::DP = dp;
    ui::shell::HeadlessShell shell(screen);
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        ui::prep_line::draw_line_and_bar();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ui::display::DP = 0;
    return shell.recording().quads();
}

TEST(PrepLine, ThePanelHoldsTheEmptyBarAcrossSixTenthsOfTheScreenScaledByTheDisplayUnit) {
    struct Case {
        ui::shell::Size screen;
        float dp, bar_h;
    };
    // Without a located install the bar stays empty.
    for (const Case c : {Case{{1280, 800}, 0, 8}, Case{{720, 1560}, 1.75f, 14}}) {
        const auto quads = panel(c.screen, c.dp);
        const float w = float(c.screen.w), h = float(c.screen.h);
        const ui::shell::RecordedQuad* back = nullptr;
        const ui::shell::RecordedQuad* box = nullptr;
        bool filled = false;
        for (const auto& q : quads) {
            if (std::abs(q.color.a - 0.45f) < 1e-4f) back = &q;
            if (std::abs(q.color.a - 0.6f) < 1e-4f) box = &q;
            filled = filled || (q.color.r > 0.8f && q.color.g > 0.6f && q.color.b < 0.3f);
        }
        ASSERT_TRUE(back && box) << c.dp;
        EXPECT_FLOAT_EQ(back->rect.x, 0.2f * w);
        EXPECT_FLOAT_EQ(back->rect.w, 0.6f * w);
        EXPECT_FLOAT_EQ(back->rect.h, c.bar_h);
        EXPECT_GT(back->rect.y, h / 2) << "the bar under the middle, the text above it";
        EXPECT_FALSE(filled) << "no progress, no fill";
        // The panel is wider than the bar, centred, and holds it with a margin below.
        EXPECT_GT(box->rect.w, 0.6f * w);
        EXPECT_FLOAT_EQ(box->rect.x + box->rect.w / 2, w / 2);
        EXPECT_LT(box->rect.y, h / 2 - 14 * std::max(c.dp, 1.0f));
        EXPECT_GT(box->rect.y + box->rect.h, back->rect.y + back->rect.h);
    }
}

}  // namespace
