#include <gtest/gtest.h>

#include "ui/kit/layers/map_anim/map_anim.hpp"

namespace ui::map_anim {
namespace {

void reset() {
    ENV.slot().reset();
    LEVEL.slot() = 1;
    LAST.slot().reset();
    LOST.slot() = 0;
    PREF = Mode::On;
}

TEST(MapAnim, TheLevelByModeAndScale) {
    const struct {
        Mode mode;
        float scale, want;
    } cases[] = {{Mode::On, 2, 1},       {Mode::Off, 30, 0},  {Mode::Near, 8, 0},
                 {Mode::Near, 12, 0.5f}, {Mode::Near, 16, 1}, {Mode::Near, 40, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(level_of(c.mode, c.scale), c.want) << int(c.mode) << " " << c.scale;
}

TEST(MapAnim, NearAtScaleTwelveRunsAtHalfSpeedAndOffResumesWithoutAJump) {
    reset();
    PREF = Mode::Near;
    for (int i = 0; i <= 60; ++i) begin_at(12, 10 + i / 60.0);
    // One real second at level 0.5: half a second of animation.
    EXPECT_NEAR(LOST.slot(), 0.5, 1e-9);
    // Off stands still, On resumes where it stopped.
    PREF = Mode::Off;
    begin_at(12, 11.0);
    const double lost = LOST.slot();
    begin_at(12, 13.0);
    EXPECT_NEAR(LOST.slot() - lost, 2.0, 1e-9);
    PREF = Mode::On;
    begin_at(12, 14.0);
    EXPECT_NEAR(LOST.slot() - lost, 3.0, 1e-9);  // the last second was still off
    const double after = LOST.slot();
    begin_at(12, 15.0);
    EXPECT_DOUBLE_EQ(LOST.slot(), after);
    // A clock that went back loses nothing.
    begin_at(12, 1.0);
    EXPECT_DOUBLE_EQ(LOST.slot(), after);
    reset();
}

TEST(MapAnim, TheOverrideText) {
    EXPECT_EQ(parse(" NEAR "), Mode::Near);
    EXPECT_EQ(parse("off"), Mode::Off);
    EXPECT_EQ(parse("yes"), std::nullopt);
    EXPECT_EQ(parse(""), std::nullopt);
}

}  // namespace
}  // namespace ui::map_anim
