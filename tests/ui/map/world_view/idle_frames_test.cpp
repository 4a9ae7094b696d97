// An idle army on the map plays its idle frames from its own idle offset,
// the one a new game draws from the map's plants, so that armies of one
// figure do not idle in step.
#include <gtest/gtest.h>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/idle/idle.hpp"
#include "ui/map/world_view/figures.hpp"

namespace {

TEST(IdleFrames, ANewGamesArmyIdlesFromTheOffsetTheStartDrew) {
    const rules::playthrough::Game g = rules::playthrough::test::map_game();
    ASSERT_FALSE(g.world.armies.empty());
    const rules::world::Army& a = g.world.armies[0];
    ASSERT_TRUE(g.path.empty() && g.wait_ticks == 0) << "the idle frames run";
    ASSERT_NE(a.idle_offset, int32_t(a.uid)) << "the offset tells itself from the uid";
    ui::world_view::IDLE.slot().clear();
    // Seconds in eighths: the view's milliseconds come out whole.
    const double start = 8.0;
    (void)ui::world_view::army_frame(g, a, start);
    bool told_apart = false;
    for (int64_t run = 0; run <= 6000; run += 125) {
        const uint32_t frame = ui::world_view::army_frame(g, a, start + double(run) / 1000.0);
        const uint8_t want = a.ship ? rules::idle::ship_idle_frame(run, a.idle_offset)
                                    : rules::idle::idle_frame(a.figure, run, a.idle_offset);
        const uint8_t by_uid = a.ship ? rules::idle::ship_idle_frame(run, int32_t(a.uid))
                                      : rules::idle::idle_frame(a.figure, run, int32_t(a.uid));
        EXPECT_EQ(frame, want) << "at " << run << " ms of the idle run";
        told_apart = told_apart || want != by_uid;
    }
    EXPECT_TRUE(told_apart) << "the run shows a frame the uid would not give";
    ui::world_view::IDLE.slot().clear();
}

}  // namespace
