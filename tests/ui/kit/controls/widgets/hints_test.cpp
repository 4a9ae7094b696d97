// Hint fading and memory, the tooltip's place near the pointer, the queue
// drawn last, and the corner ornaments' recolouring.
#include "ui/kit/controls/widgets/hints.hpp"

#include <gtest/gtest.h>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/rest/rest.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using testing::Frames;

size_t later_count() {
    return LATER.with_borrow([](const std::vector<LaterTip>& l) { return l.size(); });
}

// Touchpad mode with the cursor long at rest: the pointer hovers.
struct RestingCursor {
    RestingCursor() {
        touchpad::SETTING.slot() = true;
        rest::STATE = {};
        rest::STATE.resting = true;
        rest::STATE.last_activity = -10;
    }
    ~RestingCursor() { rest::STATE = {}; }
};

const TipLines ONE{{"Sword", {1, 1, 1, 1}}};
const TipLines TWO{{"Shield", {1, 1, 1, 1}}};

struct Timed : Frames {
    double t = 0;
    Timed() {
        shell.set_clock([this] { return t; });
        display::DP = 0;
    }
    float at(double seconds, const TipLines& lines) {
        t = seconds;
        next();
        return hint_fade(lines, HINT_ALPHA);
    }
};

TEST(HintFade, FadesInOverThreeHundredMillisecondsAndRemembersHalfASecond) {
    Timed f;
    EXPECT_FLOAT_EQ(f.at(1.0, ONE), 0);
    EXPECT_FLOAT_EQ(f.at(1.15, ONE), HINT_ALPHA / 2);
    EXPECT_FLOAT_EQ(f.at(1.3, ONE), HINT_ALPHA);
    EXPECT_FLOAT_EQ(f.at(1.7, ONE), HINT_ALPHA);  // 400 ms later: kept
    EXPECT_FLOAT_EQ(f.at(2.3, ONE), 0);           // 600 ms later: again
    EXPECT_FLOAT_EQ(f.at(2.45, ONE), HINT_ALPHA / 2);
    EXPECT_FLOAT_EQ(f.at(2.5, TWO), 0);  // another text restarts
}

TEST(Tooltip, NearTheBottomRightItIsPulledInsideWithAFourPixelMargin) {
    Frames f({1280, 800});
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_move(0, 1270, 790));
    f.next();
    const shell::Rect r = tooltip_rect(ONE);
    EXPECT_FLOAT_EQ(r.x + r.w, 1276);
    EXPECT_FLOAT_EQ(r.y + r.h, 796);
    f.shell.set_script(FrameScript().mouse_move(1, 100, 100));
    f.next();
    const shell::Rect s = tooltip_rect(ONE);
    EXPECT_FLOAT_EQ(s.x, 118);
    EXPECT_FLOAT_EQ(s.y, 118);
}

TEST(QueueLater, HintsOffQueuesOnlyWhenAlwaysIsSet) {
    Frames f;
    display::DP = 0;
    f.next();
    const RestingCursor hover;
    ASSERT_TRUE(rest::hint_hover());
    HINTS.slot() = false;
    queue_later(false, ONE);
    EXPECT_TRUE(later_count() == 0);
    queue_later(true, ONE);
    EXPECT_EQ(later_count(), 1u);
    draw_later();
    EXPECT_TRUE(later_count() == 0);
}

// With direct gestures a real mouse that moved hovers; a touch ends that
// until the mouse moves again, and a lifted finger never hovers.
TEST(HintHover, AMovedMouseHoversUntilATouch) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript()
                           .mouse_move(0, 100, 100)
                           .mouse_move(1, 200, 150)
                           .touch(3, 1, shell::TouchPhase::Started, 400, 300)
                           .touch(4, 1, shell::TouchPhase::Ended, 400, 300)
                           .mouse_move(6, 210, 160));
    std::vector<bool> hover, drawn;
    for (int frame = 0; frame <= 6; ++frame) {
        f.next();
        hover.push_back(rest::hint_hover());
        f.shell.recording().clear_records();
        tooltip(ONE);
        f.shell.recording().flush();
        drawn.push_back(!f.shell.recording().quads().empty());
    }
    const std::vector<bool> want{false, true, true, false, false, false, true};
    EXPECT_EQ(hover, want);
    EXPECT_EQ(drawn, want);
}

TEST(Tooltip, WithHintsOffNothingIsDrawn) {
    Frames f;
    display::DP = 0;
    f.next();
    const RestingCursor hover;
    for (bool hints : {false, true}) {
        HINTS.slot() = hints;
        f.shell.recording().clear_records();
        tooltip(ONE);
        f.shell.recording().flush();
        EXPECT_EQ(f.shell.recording().quads().empty(), !hints) << hints;
    }
}

TEST(TipCorner, EachStyleRecolours) {
    struct Case {
        uint8_t style;
        std::array<uint8_t, 4> in, out;
    };
    const Case cases[] = {
        {0, {200, 170, 150, 77}, {8, 10, 0, 77}},
        {1, {200, 200, 255, 9}, {72, 8, 5, 9}},
        {2, {0, 255, 0, 255}, {95, 63, 42, 255}},  // v = 95: 682 x 95 / 1024, 29120 x 95 / 65536
        {2, {255, 100, 255, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        qm::gfx::Image img = qm::gfx::blank(1, 1);
        std::copy(c.in.begin(), c.in.end(), img.rgba.begin());
        tip_corner_image(img, c.style);
        EXPECT_EQ((std::array<uint8_t, 4>{img.rgba[0], img.rgba[1], img.rgba[2], img.rgba[3]}), c.out) << int(c.style);
    }
    qm::gfx::Image empty;
    tip_corner_image(empty, 0);  // nothing to do, nothing read
}

}  // namespace
}  // namespace ui::widgets
