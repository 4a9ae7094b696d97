// What the standing pictures of the first-person views leave out and fade,
// on the recording backend: a foot past the bent ground's horizon, an anchor
// behind the eye, and in the chase view a picture over the hero's box
// (widened by a tenth of its width), by how far it stands in front of him.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/standing.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::world_view;

class StandingCulls : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));

    void SetUp() override {
        ui::display::SCALE = 1;
        ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = true;
        ui::view_modes::FAR_GROUND = 1;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
        game.pos = {32, 40 * 0.6875f};
    }
    void TearDown() override {
        ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = ui::view_modes::EYES = false;
        ui::view_modes::FAR_GROUND = 0;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
        HERO_ON_SCREEN.slot().reset();
        HERO_EYE_DISTANCE.slot() = INFINITY;
        ui::display::SCALE = 0;
        ui::shell::set_active(nullptr);
    }

    Camera camera() { return Camera::looking_in(game, map_area(), 1, hero_display_pos(game)); }

    // The visibility a picture on the map point's foot was drawn with, or none.
    std::optional<float> stood(const Camera& cam, MapPoint at, float w = 32, float h = 48) {
        std::optional<float> drawn;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            in_view_sprites(cam, [&](const Camera& g) {
                const Vec2 foot = g.flat_at(at);
                standing(g, foot, {foot.x - w / 2, foot.y - h, w, h}, 1, [&](float v) { drawn = v; });
            });
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        return drawn;
    }
};

TEST_F(StandingCulls, NothingStandsPastTheHorizonOrBehindTheEye) {
    const Camera chase = camera();
    ASSERT_TRUE(chase.bent());
    const ui::view25::Bend& bend = *chase.view->bend;
    ASSERT_TRUE(std::isfinite(bend.horizon)) << "the downward bend sees a horizon";
    // Straight ahead of the bend's centre (yaw 0 looks north).
    const auto ahead = [&](float d) { return MapPoint{bend.centre.x, bend.centre.y - d}; };
    EXPECT_TRUE(stood(chase, ahead(std::min(bend.horizon * 0.5f, 8.0f)))) << "before the horizon";
    EXPECT_FALSE(stood(chase, ahead(bend.horizon + 2))) << "a foot past the horizon";
    // Over the bent sheet a picture stands where the bent ground puts its foot.
    const MapPoint far = ahead(bend.flat + 0.5f * (bend.horizon - bend.flat));
    std::optional<ui::shell::Vec3> anchor;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        in_view_sprites(chase, [&](const Camera& g) { anchor = stood_at(g, g.flat_at(far)).anchor; });
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(anchor);
    const ui::shell::Vec3 bent = bend.point(far[0], far[1]);
    EXPECT_LT(bent.y, -0.1f) << "the ground there lies below the flat plane";
    EXPECT_NEAR(anchor->x, bent.x, 1e-3f);
    EXPECT_NEAR(anchor->y, bent.y, 1e-3f);
    EXPECT_NEAR(anchor->z, bent.z, 1e-3f);

    ui::view_modes::EYES = true;
    const Camera eyes = camera();
    ASSERT_TRUE(eyes.view && eyes.view->fixed_eye);
    const MapPoint hero = hero_display_pos(game);
    EXPECT_EQ(stood(eyes, {hero[0], hero[1] - 6}), 1.0f) << "six cells ahead";
    EXPECT_FALSE(stood(eyes, {hero[0], hero[1] + 3})) << "an anchor behind the eye";
    EXPECT_FALSE(stood(eyes, {hero[0] + 4, hero[1] + 0.01f})) << "level with the eye, beside it";
}

TEST_F(StandingCulls, APictureOverTheHerosWidenedBoxFadesByHowFarItStandsInFront) {
    const Camera chase = camera();
    ASSERT_TRUE(chase.bent());
    const MapPoint at{hero_display_pos(game)[0], hero_display_pos(game)[1] - 3};
    // Where the picture shows on the screen, and how deep its foot lies.
    std::optional<std::array<Vec2, 4>> quad;
    float depth = 0;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        in_view_sprites(chase, [&](const Camera& g) {
            const Vec2 foot = g.flat_at(at);
            const ui::shell::Rect area = AREA_OVERRIDE.slot().value_or(g.area);
            quad = picture_quad(g, area, standing_model(g, foot), {foot.x - 16, foot.y - 48, 32, 48});
            depth = foot_depth(g, foot);
        });
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(quad);
    float x0 = (*quad)[0].x, x1 = x0, y0 = (*quad)[0].y, y1 = y0;
    for (const Vec2& p : *quad)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const float n = 20;
    struct Case {
        const char* what;
        float gap_x;  // the box's left edge after the picture's right edge, in box widths
        float ahead;  // how far the picture stands in front of the hero, in hero distances
        float visibility;
    };
    const Case cases[] = {
        {"in front, within the widened box", 0.05f, 0.01f, 0},
        {"at the hero's depth", 0.05f, 0, 0.5f},
        {"just behind him", 0.05f, -0.01f, 1},
        {"in front but past the widened box", 0.15f, 0.01f, 1},
    };
    for (const Case& c : cases) {
        const float bw = x1 - x0;
        HERO_ON_SCREEN.slot() = HeroBox{x1 + c.gap_x * bw, y0, bw, y1 - y0, depth + c.ahead * n};
        HERO_EYE_DISTANCE.slot() = n;
        const std::optional<float> v = stood(chase, at);
        if (c.visibility == 0) {
            EXPECT_FALSE(v) << c.what;
            continue;
        }
        ASSERT_TRUE(v) << c.what;
        EXPECT_NEAR(*v, c.visibility, 1e-4f) << c.what;
    }
}

}  // namespace
