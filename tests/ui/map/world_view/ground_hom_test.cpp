// The screen-to-ground matrix the weather and the cloud shadows read: flat
// and tilted it takes a map point's screen position back to the point; a
// tilt that shows the sky beyond the horizon at the top has none. The
// ground layer's pixel grid does the same from a pixel's gl_FragCoord.
#include <gtest/gtest.h>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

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

// Where the shader finds the pixel at a screen point: gl_FragCoord counts
// rows from the bottom on the window, from the top in a target.
ui::shell::Vec2 grid_at(const ui::terrain::PixelGrid& grid, ui::shell::Vec2 screen, float dpi, float rows,
                        bool target) {
    const float x = screen.x * dpi, y = screen.y * dpi;
    const float fy = target ? y : float(ui::shell::active()->drawable_size().h) - y;
    const ui::shell::Vec4 q = grid.map * ui::shell::Vec4{x + grid.whole[0], fy * grid.flip_y + grid.whole[1], 0, 1};
    return {q.x / q.w, q.y / q.w * rows};
}

TEST(GroundHomography, TheGroundsPixelGridFindsTheMapPointUnderEachPixel) {
    const rules::playthrough::Game g = morvek_test::map::demo_game();
    const MapPoint centre{20, 14};
    const struct {
        const char* what;
        float dpi, pitch;
        ui::shell::Vec2 pan;
        bool target;
    } cases[] = {
        {"flat", 1, 0, {0, 0}, false},
        {"flat between pixels", 1, 0, {0.37f, -0.61f}, false},
        {"flat at display scale 1.5", 1.5f, 0, {3, 0.25f}, false},
        {"flat in a target", 1, 0, {5, 7}, true},
        {"tilted", 1, 50, {0, 0}, false},
        {"tilted at display scale 1.5 in a target", 1.5f, 35, {0, 0}, true},
    };
    for (const auto& c : cases) {
        ui::frame_state::SCREEN.slot() = {};
        ui::shell::HeadlessShell shell({1280, 800}, c.dpi);
        ui::shell::set_active(&shell);
        auto& m = ui::photo::MODE.slot();
        m = {};
        m.on = c.pitch > 0, m.pitch = c.pitch, m.yaw = 30;
        Camera cam = Camera::looking_in(g, map_area(), 1, centre);
        ASSERT_EQ(cam.flat(), c.pitch == 0) << c.what;
        cam.origin = {cam.origin.x + c.pan.x, cam.origin.y + c.pan.y};
        ui::shell::Gpu& gpu = shell.gpu();
        std::optional<ui::terrain::PixelGrid> grid;
        // As the view passes draw the ground: the tilt as the model of the ground camera's points.
        const Camera ground = cam.flat() ? cam : ground_camera(cam);
        const auto take = [&] {
            if (!cam.flat()) gpu.set_model(ground_model(ground, cam.area));
            grid = pixel_grid(gpu, ground);
            gpu.set_model(ui::shell::Mat4::identity());
        };
        const ui::shell::Size px = shell.drawable_size();
        const ui::shell::RenderTarget t = gpu.create_render_target(px.w, px.h);
        if (c.target) {
            ui::render_cache::fill(gpu, t, take);
        } else {
            ui::render_cache::to_screen(gpu);
            take();
        }
        ASSERT_TRUE(grid) << c.what;
        for (const MapPoint p : {MapPoint{18, 12}, MapPoint{22.5f, 15.25f}, MapPoint{20, 14}}) {
            const ui::shell::Vec2 at = grid_at(*grid, cam.screen_at(p), c.dpi, cam.pitch_rows(), c.target);
            EXPECT_NEAR(at.x, p[0], 2e-3) << c.what;
            EXPECT_NEAR(at.y, p[1], 2e-3) << c.what;
        }
        // A picture of another density (the reduced water picture's) has no grid.
        const ui::shell::RenderTarget half = gpu.create_render_target(px.w / 2, px.h / 2);
        ui::render_cache::fill(gpu, half, take);
        EXPECT_FALSE(grid) << c.what;
        gpu.delete_render_target(half);
        gpu.delete_render_target(t);
        ui::shell::set_active(nullptr);
    }
    ui::photo::MODE.slot() = {};
}

}  // namespace
