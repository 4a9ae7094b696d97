// The screen-to-ground matrix the weather and the cloud shadows read: flat
// and tilted it takes a map point's screen position back to the point; a
// tilt that shows the sky beyond the horizon at the top has none.
#include <gtest/gtest.h>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/effects.hpp"

namespace {

using namespace ui::world_view;

std::array<float, 3> apply(const std::array<float, 9>& h, ui::shell::Vec2 s) {
    return {h[0] * s.x + h[1] * s.y + h[2], h[3] * s.x + h[4] * s.y + h[5], h[6] * s.x + h[7] * s.y + h[8]};
}

TEST(GroundHomography, FlatAndTiltedViewsMapScreenPointsBackToTheMap) {
    ui::shell::HeadlessShell shell({1280, 800});
    ui::shell::set_active(&shell);
    const rules::playthrough::Game g = morvek_test::map::demo_game();
    const MapPoint centre{20, 14};
    for (const float pitch : {0.0f, 25.0f, 60.0f}) {
        auto& m = ui::photo::MODE.slot();
        m = {};
        // Photo mode poses an orbit camera at any pitch; 0 stands for the flat view.
        m.on = pitch > 0, m.pitch = pitch, m.yaw = 30;
        const Camera c = Camera::looking_in(g, map_area(), 1, centre);
        ASSERT_EQ(c.flat(), pitch == 0);
        const auto h = screen_to_ground(c);
        ASSERT_TRUE(h) << pitch;
        for (const MapPoint p : {MapPoint{18, 12}, MapPoint{22.5f, 15.25f}, MapPoint{20, 14}}) {
            const auto r = apply(*h, c.screen_at(p));
            EXPECT_NEAR(r[0] / r[2], p[0], 2e-3) << pitch;
            EXPECT_NEAR(r[1] / r[2], p[1], 2e-3) << pitch;
        }
    }
    // At a pitch of 10 the view's top row looks over the horizon.
    auto& m = ui::photo::MODE.slot();
    m.on = true, m.pitch = 10, m.yaw = 30;
    EXPECT_FALSE(screen_to_ground(Camera::looking_in(g, map_area(), 1, centre)));
    ui::photo::MODE.slot() = {};
    ui::shell::set_active(nullptr);
}

}  // namespace
