// The scrollbar on scripted frames: paging, arrows, dragging to the exact
// end, the idle bar, and a bar too short to travel.
#include "ui/kit/controls/widgets/scrollbar.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/input/frame_input/frames.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Rect;
using testing::Frames;

// 20 wide: arrows 20 x 20, track 200 from y 120, thumb 36 (1.8 x 20 with no
// art), travel 164.
constexpr Rect BAR{300, 100, 20, 240};

size_t run(FrameScript s, size_t first, size_t visible, size_t total, int frames, Rect bar = BAR) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(std::move(s));
    for (int i = 0; i < frames; ++i) {
        f.next();
        scrollbar(bar, first, visible, total);
    }
    return first;
}

TEST(Scrollbar, TrackPagesAndArrowsStep) {
    struct Case {
        const char* name;
        float y;
        int presses;
        size_t first, want;
    };
    const Case cases[] = {
        {"below the thumb pages down", 300, 1, 0, 10}, {"paging stops at total - visible", 300, 5, 0, 40},
        {"above the thumb pages up", 125, 1, 25, 15},  {"the up arrow", 105, 1, 3, 2},
        {"the up arrow at 0", 105, 2, 0, 0},           {"the down arrow", 335, 2, 0, 2},
        {"the down arrow at the end", 335, 1, 40, 40},
    };
    for (const Case& c : cases) {
        FrameScript s;
        for (int i = 0; i < c.presses; ++i) s.click(uint64_t(1 + i), 0, 310, c.y);
        EXPECT_EQ(run(s, c.first, 10, 50, c.presses + 2), c.want) << c.name;
    }
}

TEST(Scrollbar, DraggingTheThumbToTheBottomGivesTheExactEnd) {
    // The thumb of first 0 spans 120 .. 156; grab it 10 below its top.
    EXPECT_EQ(run(FrameScript().mouse_down(1, 0, 310, 130).mouse_move(2, 310, 500).mouse_up(4, 0, 310, 500), 0, 7, 50,
                  5),
              43u);
    // Half way: (202 - 10 - 120) / 164 x 43, rounded.
    EXPECT_EQ(run(FrameScript().mouse_down(1, 0, 310, 130).mouse_move(2, 310, 202), 0, 7, 50, 3),
              size_t(std::round(72.0 / 164 * 43)));
}

TEST(Scrollbar, EverythingVisibleDrawsNothingOrTheIdleBar) {
    Frames f;
    display::DP = 0;
    f.next();
    size_t first = 4;
    EXPECT_FALSE(scrollbar(BAR, first, 10, 10));
    EXPECT_EQ(f.shell.recording().quads().size() + f.shell.recording().meshes().size(), 0u);
    scrollbar_always(BAR, first, 10, 10);
    EXPECT_EQ(first, 0u);
    f.shell.recording().flush();
    EXPECT_EQ(f.shell.recording().quads().size(), 4u);  // track, two arrows, thumb
}

TEST(Scrollbar, ABarNoTallerThanItsArrowsHasNoTravel) {
    // Fault mended: no division by zero, no NaN made an index.
    for (float h : {40.0f, 30.0f, 0.0f}) {
        const Rect tiny{300, 100, 20, h};
        EXPECT_EQ(run(FrameScript().mouse_down(1, 0, 310, 110).mouse_move(2, 310, 900), 5, 3, 10, 4, tiny), 4u) << h;
        EXPECT_EQ(scroll_geometry(tiny).travel <= 0, true);
    }
    const Rect tiny{300, 100, 20, 40};
    EXPECT_EQ(run(FrameScript().click(1, 0, 310, 135), 5, 3, 10, 3, tiny), 6u);  // the down arrow still steps
    Frames f;
    display::DP = 0;
    f.next();
    size_t first = 5;
    scrollbar(tiny, first, 3, 10);
    f.shell.recording().flush();
    for (const auto& q : f.shell.recording().quads()) {
        EXPECT_TRUE(std::isfinite(q.rect.y));
        EXPECT_GE(q.rect.y, 100);  // the thumb at the top
    }
}

}  // namespace
}  // namespace ui::widgets
