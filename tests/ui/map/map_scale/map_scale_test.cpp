#include "ui/map/map_scale/map_scale.hpp"

#include <gtest/gtest.h>

#include "ui/kit/input/pan/pan.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::map_scale {
namespace {

TEST(MapScale, SnapsSizesAndLabels) {
    const std::pair<float, float> snaps[] = {{0.6f, 1}, {0.7501f, 0.75f}, {0.5f, 0.5f}, {0.4995f, 0.5f}, {2, 1}};
    for (const auto& [v, want] : snaps) EXPECT_EQ(snap(v), want) << v;
    EXPECT_EQ(label(0.6f), "100%");
    EXPECT_EQ(label(0.75f), "75%");
    EXPECT_EQ(label(0.5f), "50%");
    EXPECT_EQ(switch_from("0.5"), 0.5f);
    EXPECT_EQ(switch_from(" 0.3 "), 1.0f);
    EXPECT_FALSE(switch_from("abc"));
    EXPECT_FALSE(switch_from(std::nullopt));

    EXPECT_EQ(target_size(0.75f, 1179, 800, false), (shell::Size{885, 600}));
    EXPECT_EQ(target_size(0.5f, 1.5f, 1.5f, false), (shell::Size{1, 1}));
    EXPECT_FALSE(target_size(1, 1179, 800, false));
    EXPECT_FALSE(target_size(0.5f, 8193, 800, false));
    EXPECT_FALSE(target_size(0.5f, 0, 800, false));
    EXPECT_FALSE(target_size(0.5f, 1179, 800, true));
}

TEST(MapScale, DrawsIntoTheScaledTargetUnlessPanning) {
    shell::HeadlessShell sh({400, 200});
    shell::set_active(&sh);
    sh.begin_frame();
    shell::RecordingGpu& gpu = sh.recording();
    float raster = 0;
    shell::RenderTargetId drawn_into = 99;
    auto map = [&] {
        raster = sharp::RASTER.slot();
        drawn_into = gpu.target();
    };
    draw(gpu, {0, 0, 0, 1}, map, 0.5f);
    EXPECT_EQ(raster, 0.5f);
    EXPECT_NE(drawn_into, 0u);
    EXPECT_EQ(sharp::RASTER.slot(), 1.0f);
    EXPECT_EQ(gpu.target(), 0u);
    gpu.flush();
    ASSERT_FALSE(gpu.quads().empty());
    EXPECT_EQ(gpu.quads().back().rect, (shell::Rect{0, 0, 400, 200}));  // stretched back over the screen
    EXPECT_EQ(gpu.quads().back().material_name, "copy");

    pan::ON.slot() = true;
    pan::PAN.slot().offset = {3, 0};
    draw(gpu, {0, 0, 0, 1}, map, 0.5f);
    EXPECT_EQ(raster, 1.0f);
    EXPECT_EQ(drawn_into, 0u);
    pan::PAN.slot().offset = {};
    draw(gpu, {0, 0, 0, 1}, map, 0.5f);
    EXPECT_EQ(raster, 0.5f);
    pan::ON.slot() = false;
    render_cache::MAP_SCALE_TARGET.slot().reset();
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::map_scale
