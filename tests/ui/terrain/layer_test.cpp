#include <gtest/gtest.h>

#include <map>

#include "mem_probe/mem_probe.hpp"
#include "ui/holiday/holiday.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/terrain/road_bake/road_bake.hpp"
#include "ui/terrain/terrain.hpp"

namespace ui::terrain {
namespace {

qm::gfx::Image flat(uint32_t w, uint32_t h, uint8_t r) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = r, img.rgba[i + 3] = 255;
    return img;
}

TerrainLayer layer(size_t water = 32) {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c) grounds[c] = flat(8, 8, uint8_t(c * 10));
    std::vector<qm::gfx::Image> frames(water, flat(4, 4, 1));
    auto l = TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, std::move(frames));
    EXPECT_TRUE(l);
    return std::move(*l);
}

uint64_t probed(const std::string& name) {
    for (const auto& [n, bytes] : mem_probe::largest(64))
        if (n == name) return bytes;
    return 0;
}

std::array<uint8_t, 4> texel(const shell::RecordingGpu& gpu, shell::TextureId id, uint32_t x, uint32_t y) {
    const auto* t = gpu.texture(id);
    const uint8_t* p = t->rgba.data() + (size_t(y) * t->size.w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct Holiday {
    explicit Holiday(bool on) {
        holiday::ON.slot() = on;
        holiday::MOD_RUNNING.slot() = on;
    }
    ~Holiday() { holiday::ON.slot() = holiday::MOD_RUNNING.slot() = false; }
};

TEST(TerrainLayer, LayerTexturesAndTheirSizes) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    l.prepare(gpu);
    const auto* atlas = gpu.texture(l.atlas_texture());
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->size, (shell::Size{48, 48}));
    EXPECT_EQ(atlas->rgba, l.atlas().texels.rgba);
    EXPECT_EQ(probed("map atlas"), 48u * 48 * 4);
    EXPECT_EQ(l.water_textures().size(), 32u);
    EXPECT_EQ(gpu.texture(l.water_textures()[0])->wrap, shell::Wrap::Repeat);
    EXPECT_EQ(gpu.texture(l.noise_texture())->size, (shell::Size{64, 64}));
    EXPECT_EQ(gpu.texture(l.snow_texture())->filter, shell::Filter::Nearest);
    // Fewer than 32 frames, or one without pixels: no water frames at all.
    EXPECT_EQ(layer(31).water_frames(), 0u);
    EXPECT_EQ(layer(0).water_frames(), 0u);
}

TEST(TerrainLayer, ABrokenNeighboursShaderFallsBackToTheOldOne) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    gpu.fail_material("terrain variant 798", "0:12: nope");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(l.prepare(gpu));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("terrain shader: 0:12: nope"), std::string::npos) << log;
    EXPECT_NE(log.find("terrain: the neighbours shader does not compile; the old shader is used"), std::string::npos);
    EXPECT_FALSE(l.options().neighbours);
    EXPECT_TRUE(l.old_material());
    EXPECT_FALSE(l.fade_material());
    // Drawing now goes through the old material with the Cells texture.
    const std::vector<uint8_t> codes(4, 5);
    DrawArgs a;
    a.codes = codes;
    a.w = a.h = 2;
    a.dest = {0, 0, 20, 20};
    a.view = {-0.5f, -0.5f, 1.5f, 1.5f};
    l.draw(gpu, a);
    gpu.flush();
    ASSERT_EQ(gpu.quads().size(), 1u);
    EXPECT_EQ(gpu.quads()[0].material_name, "terrain old");
    EXPECT_EQ(gpu.quads()[0].texture, l.cell_slot().textures->cells);
    // Without the old shader as well the layer draws nothing.
    TerrainLayer none = layer();
    shell::RecordingGpu bare;
    bare.fail_material("terrain variant 798", "x");
    bare.fail_material("terrain old", "y");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.prepare(bare));
    testing::internal::GetCapturedStderr();
    none.draw(bare, a);
    bare.flush();
    EXPECT_TRUE(bare.quads().empty());
}

TEST(TerrainLayer, DrawsThroughTheStartVariantWithItsUniforms) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const std::vector<uint8_t> codes(4, 1);
    DrawArgs a;
    a.codes = codes;
    a.w = a.h = 2;
    a.dest = {0, 0, 64, 32};
    a.view = {-0.5f, -0.5f, 1.5f, 1.5f};
    a.cell_px = {32, 32};
    a.animate = true;
    a.clock_ms = 250;
    l.draw(gpu, a);
    gpu.flush();
    ASSERT_EQ(gpu.quads().size(), 1u);
    const auto* rec = gpu.material_record(gpu.quads()[0].material);
    ASSERT_TRUE(rec);
    EXPECT_EQ(gpu.quads()[0].texture, l.cell_slot().textures->neighbours);
    EXPECT_EQ(std::get<float>(rec->uniforms.at("WaterOn")), 1.0f);
    EXPECT_EQ(rec->textures.at("Water"), l.water_textures()[2]);
    EXPECT_EQ(std::get<shell::Vec2>(rec->uniforms.at("AtlasScale")), (shell::Vec2{1.0f, 0.5f}));
    EXPECT_EQ(std::get<float>(rec->uniforms.at("Clock")), 0.25f);
    EXPECT_EQ(gpu.texture(l.atlas_texture())->filter, shell::Filter::Nearest);
    // No water frames: WaterOn 0 and the atlas stands in.
    TerrainLayer dry = layer(0);
    dry.draw(gpu, a);
    gpu.flush();
    const auto* d = gpu.material_record(gpu.quads().back().material);
    EXPECT_EQ(std::get<float>(d->uniforms.at("WaterOn")), 0.0f);
    EXPECT_EQ(d->textures.at("Water"), dry.atlas_texture());
}

TEST(TerrainLayer, CellsKeyByTokenOrContentAndRebuildWithTheHolidayLook) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    std::vector<uint8_t> codes{5, 5, 4, 4, 1, 2};
    auto a = l.cells(gpu, codes, 3, 2, {}, Keying::Token, 7);
    ASSERT_TRUE(a);
    EXPECT_EQ(probed("terrain layers"), a->bytes);
    EXPECT_EQ(a->bytes, uint64_t(24 * 16 * 4) + 5 * 4 * 4 + 6 * 20);
    EXPECT_TRUE(a->has_paths);
    EXPECT_EQ(gpu.texture(a->paths)->size, (shell::Size{24, 16}));
    // Token mode does not look at the codes.
    codes[0] = 9;
    EXPECT_EQ(l.cells(gpu, codes, 3, 2, {}, Keying::Token, 7), a);
    EXPECT_NE(l.cells(gpu, codes, 3, 2, {}, Keying::Token, 8), a);
    // Content mode does, flow included.
    auto c = l.cells(gpu, codes, 3, 2, {}, Keying::Content, 0);
    EXPECT_EQ(l.cells(gpu, codes, 3, 2, {}, Keying::Content, 1), c);
    const std::vector<Flow> flow(6, Flow{0, 1});
    auto f = l.cells(gpu, codes, 3, 2, flow, Keying::Content, 0);
    EXPECT_NE(f, c);
    EXPECT_EQ(texel(gpu, f->flow, 1, 1), (std::array<uint8_t, 4>{128, 255, 255, 255}));
    {
        Holiday on(true);
        EXPECT_NE(l.cells(gpu, codes, 3, 2, flow, Keying::Content, 0), f);
    }
    // Bad sizes draw nothing.
    EXPECT_FALSE(l.cells(gpu, codes, 3, 3, {}, Keying::Token, 7));
    EXPECT_FALSE(l.cells(gpu, codes, 0, 0, {}, Keying::Token, 7));
}

TEST(TerrainLayer, MapsTooLargeForTheGpuGetNoTexturesAndOneLine) {
    shell::RecordingGpu gpu;
    gpu.set_max_texture_size(64);
    TerrainLayer l = layer();
    const std::vector<uint8_t> wide(63 * 2, 5), fits(7 * 7, 5), roads(9 * 2, 5);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(l.cells(gpu, wide, 63, 2, {}, Keying::Token, 1));
    EXPECT_FALSE(l.cells(gpu, wide, 63, 2, {}, Keying::Token, 1));
    // The Paths texture (8 texels a cell) passes too.
    EXPECT_FALSE(l.cells(gpu, roads, 9, 2, {}, Keying::Token, 2));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(l.cells(gpu, fits, 7, 7, {}, Keying::Token, 3));
    size_t lines = 0;
    for (size_t at = log.find("passes the largest texture"); at != std::string::npos;
         at = log.find("passes the largest texture", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
}

TEST(TerrainLayer, PatchingUpdatesCellsAndNeighboursInPlace) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    std::vector<uint8_t> codes(4 * 3, 5);
    const std::pair<int32_t, int32_t> last[] = {{3, 1}};
    // Token textures cannot be patched.
    ASSERT_TRUE(l.cells(gpu, codes, 4, 3, {}, Keying::Token, 1));
    EXPECT_FALSE(l.patch_codes(gpu, codes, 4, 3, last));
    auto t = l.cells(gpu, codes, 4, 3, {}, Keying::Content, 0);
    codes[1 * 4 + 3] = 20;  // clamped to 15
    ASSERT_TRUE(l.patch_codes(gpu, codes, 4, 3, last));
    EXPECT_EQ(texel(gpu, t->cells, 3, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // Texel column W + 1 stands for the cells past the last column, clamped.
    EXPECT_EQ(texel(gpu, t->neighbours, 5, 2), (std::array<uint8_t, 4>{255, 255, 85, 85}));
    EXPECT_EQ(texel(gpu, t->neighbours, 5, 1), (std::array<uint8_t, 4>{85, 85, 255, 255}));
    EXPECT_EQ(texel(gpu, t->neighbours, 4, 2), (std::array<uint8_t, 4>{255, 255, 85, 85}));
    const auto fresh = neighbour_texels_in(codes, 4, 3, 0, 0, 5, 4);
    EXPECT_EQ(gpu.texture(t->neighbours)->rgba, fresh);
    // The content copy follows, so the same codes reuse the slot.
    EXPECT_EQ(l.cells(gpu, codes, 4, 3, {}, Keying::Content, 0), t);
    // A slot of another size refuses the patch.
    EXPECT_FALSE(l.patch_codes(gpu, std::vector<uint8_t>(5 * 3, 5), 5, 3, last));
    l.invalidate_cells(gpu);
    EXPECT_FALSE(l.patch_codes(gpu, codes, 4, 3, last));
}

TEST(TerrainLayer, NoBakeAboveTheRoadBakeLimit) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const std::vector<uint8_t> codes(1025 * 1, 4);
    auto t = l.cells(gpu, codes, 1025, 1, {}, Keying::Token, 1);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->has_paths);
    EXPECT_EQ(gpu.texture(t->paths)->size, (shell::Size{1, 1}));
    EXPECT_EQ(gpu.texture(t->paths)->rgba, std::vector<uint8_t>(4, 0));
}

TEST(GroundTarget, PlansReuseWaterScrollMovingAndFill) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const shell::Size screen{100, 60};
    EXPECT_FALSE(l.ground_target(gpu, {0, 60}, 1, {}, false, 0));
    EXPECT_FALSE(l.ground_target(gpu, {8193, 60}, 1, {}, false, 0));
    const uint64_t fills = GROUND_FILLS, moving = GROUND_MOVING, scrolls = GROUND_SCROLLS;
    auto plan = [&](uint64_t key, PanShift s, bool water = false, uint32_t frame = 0) {
        auto p = l.ground_target(gpu, screen, key, s, water, frame);
        EXPECT_TRUE(p);
        return *p;
    };
    // The first frame moved; then a still view fills and reuses.
    EXPECT_EQ(plan(1, {}).kind, GroundPlan::Moving);
    EXPECT_EQ(probed("ground cache"), 8u * 100 * 60);
    const GroundPlan fill = plan(1, {});
    EXPECT_EQ(fill.kind, GroundPlan::Fill);
    EXPECT_EQ(plan(1, {}).kind, GroundPlan::Reuse);
    EXPECT_EQ(plan(1, {}, true, 3).kind, GroundPlan::Water);
    EXPECT_EQ(plan(1, {}, true, 3).kind, GroundPlan::Reuse);
    // A pan by whole pixels scrolls into the spare target.
    const GroundPlan s = plan(1, {true, 10, -5});
    ASSERT_EQ(s.kind, GroundPlan::Scroll);
    ASSERT_TRUE(s.previous);
    EXPECT_EQ(s.previous->id, fill.current.id);
    EXPECT_NE(s.current.id, fill.current.id);
    EXPECT_EQ(s.offset, (std::pair{-10, 5}));
    EXPECT_EQ(s.copied, (shell::IRect{0, 5, 90, 55}));
    EXPECT_EQ(s.bands, (std::vector<shell::IRect>{{90, 0, 10, 60}, {0, 0, 90, 5}}));
    // A jump of a screen or more is motion: drawn directly, the cache kept.
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Fill);
    // Another key moves, then fills.
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Fill);
    // A change of look invalidates.
    GROUND_BLEND = false;
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Fill);
    GROUND_BLEND = true;
    EXPECT_EQ(GROUND_FILLS - fills, 4u);
    EXPECT_EQ(GROUND_MOVING - moving, 3u);
    EXPECT_EQ(GROUND_SCROLLS - scrolls, 1u);
    // A new screen size makes new targets.
    EXPECT_EQ(l.ground_target(gpu, {50, 50}, 2, {true, 200, 0}, false, 0)->kind, GroundPlan::Fill);
}

}  // namespace
}  // namespace ui::terrain
