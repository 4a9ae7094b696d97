#include "ui/map/render_cache/targets.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/mem_probe/mem_probe.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::render_cache {
namespace {

uint64_t reported(const std::string& name) {
    for (const auto& [n, bytes] : mem_probe::largest(100))
        if (n == name) return bytes;
    return 0;
}

TEST(Targets, MapScaleTargetIsMadeAgainOnlyForAnotherSize) {
    shell::RecordingGpu gpu;
    MAP_SCALE_TARGET.slot().reset();
    const auto a = map_scale_target(gpu, 800, 600);
    EXPECT_EQ(map_scale_target(gpu, 800, 600).id, a.id);
    EXPECT_EQ(reported("map scale target"), 800u * 600 * 4);
    const auto b = map_scale_target(gpu, 801, 600);
    EXPECT_NE(b.id, a.id);
    EXPECT_EQ(b.size, (shell::Size{801, 600}));
    EXPECT_EQ(reported("map scale target"), 801u * 600 * 4);
    MAP_SCALE_TARGET.slot().reset();
}

TEST(Targets, BentViewKeepsTheFourNewestSizesAndHitsDoNotRefresh) {
    shell::RecordingGpu gpu;
    BENT_VIEW_TARGETS.slot().clear();
    std::vector<shell::RenderTargetId> ids;
    for (uint32_t w = 1; w <= 5; ++w) ids.push_back(bent_view_target(gpu, w * 10, 10).id);
    ASSERT_EQ(BENT_VIEW_TARGETS.slot().size(), 4u);
    EXPECT_EQ(bent_view_target(gpu, 20, 10).id, ids[1]);  // a hit
    const auto again = bent_view_target(gpu, 10, 10);     // the first size was evicted
    EXPECT_NE(again.id, ids[0]);
    EXPECT_EQ(BENT_VIEW_TARGETS.slot().front().first, (shell::Size{30, 10}));  // the second went
    EXPECT_EQ(reported("bent view target"), 10u * 10 * 4);
    BENT_VIEW_TARGETS.slot().clear();
}

TEST(Targets, SheetMeshesAreCutOnceAndHoldNoTexture) {
    shell::RecordingGpu gpu;
    SHEET_MESHES.slot().reset();
    const world_view::Sheet sheet{{1, 2, 3}, {}, 1};
    draw_sheet_meshes(gpu, sheet, {0, 0, 10, 10}, 7);
    const auto* first = &SHEET_MESHES.slot()->meshes;
    draw_sheet_meshes(gpu, sheet, {0, 0, 10, 10}, 8);
    EXPECT_EQ(&SHEET_MESHES.slot()->meshes, first);
    for (const auto& m : SHEET_MESHES.slot()->meshes) EXPECT_FALSE(m.texture);
    gpu.flush();
    // Sixteen meshes a sheet.
    ASSERT_EQ(gpu.meshes().size(), 32u);
    EXPECT_EQ(gpu.meshes()[15].texture, 7u);
    EXPECT_EQ(gpu.meshes()[16].texture, 8u);
    // Another rectangle, or a NaN in it, cuts them again.
    draw_sheet_meshes(gpu, sheet, {0, 0, 10, 11}, 8);
    EXPECT_EQ(SHEET_MESHES.slot()->rect.h, 11);
    draw_sheet_meshes(gpu, std::nullopt, {0, 0, NAN, 1}, 8);
    EXPECT_FALSE(SHEET_MESHES.slot()->sheet);
    SHEET_MESHES.slot().reset();
}

}  // namespace
}  // namespace ui::render_cache
