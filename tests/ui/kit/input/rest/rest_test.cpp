// The rest tracker.
#include "ui/kit/input/rest/rest.hpp"

#include <gtest/gtest.h>

#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::rest {
namespace {

Pointer at(float x, float y) { return {x, y, false, false, false}; }

TEST(Rest, DriftInsideTheCircleKeepsRestingLeavingItRestarts) {
    State s;
    step(s, at(100, 100), 1.0);
    EXPECT_TRUE(s.resting);
    EXPECT_EQ(s.last_activity, 1.0);
    // A slow drift, each step small, all within 2 units of (100, 100).
    for (double t = 2; t < 50; t += 1) step(s, at(100 + float(t) * 0.02f, 100 + 1.0f), t);
    EXPECT_TRUE(s.resting);
    EXPECT_EQ(s.last_activity, 1.0);
    EXPECT_EQ(s.x, 100);
    // Exactly 2 units away is still inside.
    step(s, at(102, 100), 60);
    EXPECT_EQ(s.last_activity, 1.0);
    // Out of the circle: the rest restarts at the new position.
    step(s, at(102.1f, 100), 61);
    EXPECT_EQ(s.last_activity, 61.0);
    EXPECT_EQ(s.x, 102.1f);
    step(s, at(103.5f, 100), 62);
    EXPECT_EQ(s.last_activity, 61.0);
}

TEST(Rest, ActivityStopsTheRest) {
    struct Case {
        Pointer p;
        bool active;
    };
    for (const Case& c : {Case{{0, 0, true, false, false}, true}, Case{{0, 0, false, true, false}, true},
                          Case{{0, 0, true, true, true}, true},     // held counts even in mode 2
                          Case{{0, 0, false, true, true}, false}})  // mode 2 with its button down
    {
        State s{true, 0, 0, 1.0};
        step(s, c.p, 5.0);
        EXPECT_EQ(s.resting, !c.active);
        EXPECT_EQ(s.last_activity, c.active ? 5.0 : 1.0);
    }
    // Back to rest after activity notes the position afresh, however close.
    State s{false, 0, 0, 5.0};
    step(s, at(0.5f, 0), 7.0);
    EXPECT_TRUE(s.resting);
    EXPECT_EQ(s.last_activity, 7.0);
    EXPECT_EQ(s.x, 0.5f);
}

TEST(Rest, TickReadsTheShellsPointer) {
    shell::HeadlessShell sh;
    sh.set_script(shell::FrameScript().mouse_move(0, 10, 10).mouse_down(1, 0, 10, 10).mouse_up(2, 0, 10, 10));
    STATE = {};
    std::vector<bool> resting;
    auto task = [&](shell::Shell&) -> shell::FrameTask {
        for (int i = 0; i < 4; ++i) {
            resting.push_back(tick().resting);
            co_await shell::next_frame();
        }
    };
    shell::drive(sh, task(sh));
    EXPECT_EQ(resting, (std::vector<bool>{true, false, true, true}));
}

}  // namespace
}  // namespace ui::rest
