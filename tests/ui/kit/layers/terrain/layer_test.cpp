#include <gtest/gtest.h>

#include <future>
#include <map>
#include <utility>

#include "core/diag/thread.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "support/env.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/kit/layers/water/prefs.hpp"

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
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(l.prepare(gpu));
    const std::string log = ::testing::internal::GetCapturedStderr();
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
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(none.prepare(bare));
    ::testing::internal::GetCapturedStderr();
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
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(l.cells(gpu, wide, 63, 2, {}, Keying::Token, 1));
    EXPECT_FALSE(l.cells(gpu, wide, 63, 2, {}, Keying::Token, 1));
    // The Paths texture (8 texels a cell) passes too.
    EXPECT_FALSE(l.cells(gpu, roads, 9, 2, {}, Keying::Token, 2));
    const std::string log = ::testing::internal::GetCapturedStderr();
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
    EXPECT_FALSE(s.water) << "no water in the picture";
    // A scroll at a new water frame draws the water again over the whole
    // picture, once; the next step at that frame only shifts.
    const GroundPlan wet = plan(1, {true, 12, -5}, true, 4);
    ASSERT_EQ(wet.kind, GroundPlan::Scroll);
    EXPECT_TRUE(wet.water);
    EXPECT_FALSE(plan(1, {true, 14, -5}, true, 4).water);
    EXPECT_EQ(plan(1, {true, 14, -5}, true, 4).kind, GroundPlan::Reuse);
    // A jump of a screen or more is motion: drawn directly, the cache kept.
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Fill);
    // Scrolling on from a jump fills at the first step, then shifts.
    EXPECT_EQ(plan(1, {true, 900, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(1, {true, 930, 0}).kind, GroundPlan::Fill);
    EXPECT_EQ(plan(1, {true, 960, 0}).kind, GroundPlan::Scroll);
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(1, {true, 200, 0}).kind, GroundPlan::Fill);
    // Another key moves, then fills.
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Moving);
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Fill);
    // A change of look invalidates.
    GROUND_BLEND = false;
    EXPECT_EQ(plan(2, {true, 200, 0}).kind, GroundPlan::Fill);
    GROUND_BLEND = true;
    EXPECT_EQ(GROUND_FILLS - fills, 6u);
    EXPECT_EQ(GROUND_MOVING - moving, 5u);
    EXPECT_EQ(GROUND_SCROLLS - scrolls, 4u);
    // A new screen size makes new targets.
    EXPECT_EQ(l.ground_target(gpu, {50, 50}, 2, {true, 200, 0}, false, 0)->kind, GroundPlan::Fill);
}

// The cache passes: the composite, the water overlay and when it is skipped,
// live water and the fog colour, and the reduced water picture with its
// interval, scale and cross-fade.

// The water and mist slots as a test sets them, put back afterwards.
struct Slots {
    Slots(bool live, water::FrameRate rate = water::FrameRate::EveryFrame, water::Quality q = water::Quality::High) {
        water::LIVE.slot() = live;
        water::RATE.slot() = rate;
        water::QUALITY.slot() = q;
    }
    ~Slots() {
        water::LIVE.slot() = false;
        water::RATE.slot() = water::FrameRate::EveryFrame;
        water::QUALITY.slot() = water::Quality::High;
        map_anim::LEVEL.slot() = 1;
        mist::MODE.slot() = mist::MistMode::Off;
        mist::GROUND_LUMA.slot() = std::nullopt;
    }
};

// A 6 x 4 map of grass with one shallows cell at (5, 3).
struct Map {
    std::vector<uint8_t> codes = std::vector<uint8_t>(24, 5);
    Map() { codes[3 * 6 + 5] = 0; }
    DrawArgs args(uint8_t pass, bool edge, std::array<float, 4> view = {-0.5f, -0.5f, 5.5f, 3.5f}) const {
        DrawArgs a;
        a.codes = codes;
        a.w = 6;
        a.h = 4;
        a.dest = {0, 0, 120, 80};
        a.view = view;
        a.animate = true;
        a.clock_ms = 1000;
        a.pass_edge = uint16_t(pass << 8 | (edge ? 1 : 0));
        return a;
    }
};

const shell::RecordedMaterial& last(const shell::RecordingGpu& gpu) {
    return *gpu.material_record(gpu.quads().back().material);
}
template <class T>
T uniform(const shell::RecordedMaterial& m, const char* name) {
    return std::get<T>(m.uniforms.at(name));
}

TEST(GroundPasses, CompositeOverlayAndItsSkip) {
    Slots slots(false);
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const Map map;
    // No cache planned yet: the composite has nothing to show.
    l.draw(gpu, map.args(2, false));
    gpu.flush();
    EXPECT_TRUE(gpu.quads().empty());
    ASSERT_EQ(l.ground_target(gpu, {120, 80}, 1, {}, false, 0)->kind, GroundPlan::Moving);
    const GroundPlan fill = *l.ground_target(gpu, {120, 80}, 1, {}, false, 0);
    ASSERT_EQ(fill.kind, GroundPlan::Fill);
    l.set_ground_shift(6, -2);
    l.draw(gpu, map.args(2, false));
    gpu.flush();
    ASSERT_EQ(gpu.quads().size(), 1u);
    const auto& copy = last(gpu);
    EXPECT_EQ(copy.desc.name, "terrain cache copy");
    EXPECT_EQ(copy.textures.at("Ground"), fill.current.texture);
    // On the window rows count from the bottom: the picture is read upside down.
    EXPECT_EQ(uniform<shell::Vec2>(copy, "ScreenSize"), (shell::Vec2{120, -80}));
    EXPECT_EQ(uniform<shell::Vec2>(copy, "Shift"), (shell::Vec2{6, -78}));
    // Into a target it is read as it stands.
    const shell::RenderTarget base = gpu.create_render_target(120, 80);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 120, 80}, base.id));
    l.draw(gpu, map.args(2, false));
    gpu.flush();
    EXPECT_EQ(uniform<shell::Vec2>(last(gpu), "ScreenSize"), (shell::Vec2{120, 80}));
    EXPECT_EQ(uniform<shell::Vec2>(last(gpu), "Shift"), (shell::Vec2{6, -2}));
    EXPECT_EQ(gpu.quads().back().target, base.id);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 120, 80}));
    // A fill puts the pan back to zero.
    l.ground_target(gpu, {120, 80}, 2, {}, false, 0);
    l.ground_target(gpu, {120, 80}, 2, {}, false, 0);
    l.draw(gpu, map.args(2, false));
    gpu.flush();
    EXPECT_EQ(uniform<shell::Vec2>(last(gpu), "Shift"), (shell::Vec2{0, -80}));

    // The overlay: skipped without water within the view widened by one cell
    // and without border fog; otherwise drawn only over the tiles of four
    // cells where water or the fog may show.
    const struct {
        std::array<float, 4> view;
        bool edge;
        std::vector<shell::Rect> quads;
    } overlay[] = {
        {{-1.5f, -1.5f, 2.5f, 1.5f}, false, {}},
        {{-1.5f, -1.5f, 2.5f, 1.5f}, true, {{0, 0, 120, 80}}},
        {{1.5f, 0.5f, 3.4f, 1.4f}, false, {}},
        {{1.5f, 0.5f, 3.5f, 1.5f}, false, {}},  // widened by one it meets (5, 3), yet no tile shows it
        {{4.5f, 2.5f, 5.5f, 3.5f}, false, {{0, 0, 120, 80}}},
        {{-0.5f, -0.5f, 5.5f, 3.5f}, false, {{80, 0, 40, 80}}},
    };
    for (const auto& o : overlay) {
        gpu.clear_records();
        l.draw(gpu, map.args(3, o.edge, o.view));
        gpu.flush();
        ASSERT_EQ(gpu.quads().size(), o.quads.size()) << o.view[0] << "," << o.view[1] << " edge " << o.edge;
        for (size_t i = 0; i < o.quads.size(); ++i) {
            const auto& q = gpu.quads()[i];
            EXPECT_NEAR(q.rect.x, o.quads[i].x, 1e-3);
            EXPECT_NEAR(q.rect.w, o.quads[i].w, 1e-3);
            EXPECT_NEAR(q.rect.h, o.quads[i].h, 1e-3);
            const auto& m = *gpu.material_record(q.material);
            EXPECT_EQ(uniform<float>(m, "Overlay"), 1.0f);
            // WATER_CODE and OVERLAY_PASS, EDGE_MIST with the fog.
            EXPECT_EQ(m.desc.name, "terrain variant " + std::to_string(4 + 8 + (o.edge ? 16 : 0)));
        }
    }
    // The table of water cells follows a painted cell.
    std::vector<uint8_t> painted = map.codes;
    const std::pair<int32_t, int32_t> at[] = {{0, 0}};
    auto content = map.args(3, false, {-0.5f, -0.5f, 1.5f, 1.5f});
    content.mode = Keying::Content;
    content.codes = painted;
    gpu.clear_records();
    l.draw(gpu, content);
    gpu.flush();
    EXPECT_TRUE(gpu.quads().empty());
    painted[0] = 2;
    ASSERT_TRUE(l.patch_codes(gpu, painted, 6, 4, at));
    l.draw(gpu, content);
    gpu.flush();
    EXPECT_EQ(gpu.quads().size(), 1u);
}

TEST(GroundPasses, LiveWaterAndTheFogColour) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const Map map;
    const auto draw = [&](uint8_t pass) -> const shell::RecordedMaterial& {
        gpu.clear_records();
        l.draw(gpu, map.args(pass, true));
        gpu.flush();
        EXPECT_EQ(gpu.quads().size(), 1u);
        return last(gpu);
    };
    {
        Slots slots(true);
        // Live water in the water passes only, while the map animates.
        EXPECT_EQ(draw(0).desc.name, "terrain variant " + std::to_string(2 + 4 + 16));
        EXPECT_EQ(uniform<float>(draw(0), "LiveWater"), 1.0f);
        EXPECT_EQ(draw(1).desc.name, "terrain variant 0");
        EXPECT_EQ(uniform<float>(draw(1), "LiveWater"), 0.0f);
        EXPECT_EQ(draw(3).desc.name, "terrain variant " + std::to_string(2 + 4 + 8 + 16));
        map_anim::LEVEL.slot() = 0;
        EXPECT_EQ(draw(0).desc.name, "terrain variant " + std::to_string(4 + 16));
        EXPECT_EQ(uniform<float>(draw(0), "LiveWater"), 0.0f);
    }
    Slots slots(false);
    // Without mist the fog is black; with it the mist's grey, scaled to the
    // ground's luminance when the minimap gave one.
    const struct {
        mist::MistMode mode;
        std::optional<float> luma;
        shell::Vec4 edge;
    } fog[] = {
        {mist::MistMode::Off, 0.5f, {1, 0, 0, 0}},
        {mist::MistMode::Flat, std::nullopt, {1, 0.74f, 0.77f, 0.82f}},
        {mist::MistMode::Clouds, 0.383616f, {1, 0.37f, 0.385f, 0.41f}},
        {mist::MistMode::Billows, 3.0f, {1, 0.964506f, 1, 1}},
    };
    for (const auto& f : fog) {
        mist::MODE.slot() = f.mode;
        mist::GROUND_LUMA.slot() = f.luma;
        const auto e = uniform<shell::Vec4>(draw(0), "Edge");
        EXPECT_EQ(e.x, f.edge.x);
        EXPECT_NEAR(e.y, f.edge.y, 1e-5);
        EXPECT_NEAR(e.z, f.edge.z, 1e-5);
        EXPECT_NEAR(e.w, f.edge.w, 1e-5);
    }
}

TEST(WaterPicture, OnlyWhenItSavesWork) {
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const Map map;
    const auto prepare = [&](int64_t ms, uint64_t key = 1) {
        return l.water_picture_prepare(gpu, map.codes, 6, 4, {}, Keying::Token, 1, true, ms, key, {120, 80});
    };
    const struct {
        bool live;
        water::FrameRate rate;
        water::Quality quality;
        float level;
        bool on;
    } modes[] = {
        {false, water::FrameRate::EveryThird, water::Quality::Low, 1, false},
        {true, water::FrameRate::EveryFrame, water::Quality::High, 1, false},
        {true, water::FrameRate::EveryOther, water::Quality::High, 1, true},
        {true, water::FrameRate::EveryFrame, water::Quality::Medium, 1, true},
        {true, water::FrameRate::EveryThird, water::Quality::Low, 0, false},
    };
    for (const auto& m : modes) {
        Slots slots(m.live, m.rate, m.quality);
        map_anim::LEVEL.slot() = m.level;
        EXPECT_EQ(prepare(0).has_value(), m.on);
    }
    // The environment's overrides.
    EXPECT_EQ(water::parse_every("+2"), 2u);
    EXPECT_EQ(water::parse_every(" 3 "), 3u);
    EXPECT_FALSE(water::parse_every("4"));
    EXPECT_FALSE(water::parse_every("0"));
    EXPECT_TRUE(water::parse_live(" 1 "));
    EXPECT_FALSE(water::parse_live("yes"));
    EXPECT_EQ(water::parse_scale("0.5"), 0.5f);
    EXPECT_EQ(water::parse_scale("0.25"), 0.25f);
    EXPECT_EQ(water::parse_scale(" 1 "), 1.0f);
    EXPECT_FALSE(water::parse_scale("0.2"));
    EXPECT_FALSE(water::parse_scale("1.01"));
    EXPECT_FALSE(water::parse_scale("half"));
}

// The water's overrides are read at each thread's first use: a thread that
// starts after a variable changed sees the new value, one that read it
// before keeps its own.
TEST(WaterPicture, TheOverridesAreReadAtEachThreadsFirstUse) {
    morvek_test::EnvVar every("MORVEK_WATER_EVERY", "2"), scale("MORVEK_WATER_SCALE", "0.5");
    using Seen = std::pair<uint32_t, float>;
    const auto seen = [] { return Seen{water::redraw_interval(), water::picture_scale()}; };
    std::promise<Seen> first;
    std::promise<void> changed;
    Seen again;
    auto early = diag::spawn("water-env", [&] {
        first.set_value(seen());
        changed.get_future().wait();
        again = seen();
    });
    EXPECT_EQ(first.get_future().get(), (Seen{2, 0.5f}));
    morvek_test::set_env("MORVEK_WATER_EVERY", "3");
    morvek_test::set_env("MORVEK_WATER_SCALE", "0.2");  // out of range: the quality's scale
    changed.set_value();
    EXPECT_TRUE(early.join());
    EXPECT_EQ(again, (Seen{2, 0.5f})) << "a thread reads them once";
    Seen later;
    EXPECT_TRUE(diag::spawn("water-env", [&] { later = seen(); }).join());
    EXPECT_EQ(later, (Seen{3, 1.0f})) << "a new thread reads them anew";
}

TEST(WaterPicture, EveryThirdFrameAtHalfSizeCrossFades) {
    Slots slots(true, water::FrameRate::EveryThird, water::Quality::Low);
    shell::RecordingGpu gpu;
    TerrainLayer l = layer();
    const Map map;
    const auto prepare = [&](int64_t ms, uint64_t key = 1) {
        return l.water_picture_prepare(gpu, map.codes, 6, 4, {}, Keying::Token, 1, true, ms, key, {120, 80});
    };
    const auto first = prepare(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, (shell::Size{60, 40}));
    EXPECT_EQ(l.water_mix(0.1), 1.0f) << "no previous picture to fade from";
    EXPECT_FALSE(prepare(100));
    EXPECT_FALSE(prepare(200));
    const auto second = prepare(300);
    ASSERT_TRUE(second);
    EXPECT_NE(second->id, first->id);
    // The previous picture was made at 0 s, the new one at 0.3 s, and the
    // composite runs one interval behind: the previous picture at the
    // new one's time, halfway at 0.45 s, the new one from 0.6 s.
    EXPECT_EQ(l.water_mix(0.3), 0.0f);
    EXPECT_FLOAT_EQ(l.water_mix(0.45), 0.5f);
    EXPECT_EQ(l.water_mix(0.9), 1.0f);

    // Pass 3 composites the two pictures; pass 4 samples at the picture's scale.
    DrawArgs a = map.args(3, false);
    a.clock_ms = 450;
    l.draw(gpu, a);
    gpu.flush();
    ASSERT_EQ(gpu.quads().size(), 1u);
    const auto& fade = last(gpu);
    EXPECT_EQ(fade.desc.name, "terrain water picture");
    EXPECT_EQ(fade.textures.at("Prev"), first->texture);
    EXPECT_EQ(fade.textures.at("Cur"), second->texture);
    EXPECT_FLOAT_EQ(uniform<float>(fade, "Mix"), 0.5f);
    EXPECT_EQ(uniform<shell::Vec2>(fade, "ScreenSize"), (shell::Vec2{120, -80}));
    gpu.clear_records();
    a.pass_edge = 4 << 8;
    l.draw(gpu, a);
    gpu.flush();
    ASSERT_EQ(gpu.quads().size(), 1u);
    // 120 px over 6 cells of 32 texels, halved.
    EXPECT_EQ(uniform<shell::Vec2>(last(gpu), "AtlasScale"), (shell::Vec2{0.3125f, 0.3125f}));
    EXPECT_EQ(last(gpu).desc.name, "terrain variant " + std::to_string(2 + 4 + 8));

    // Another view key starts over without a previous picture.
    EXPECT_TRUE(prepare(400, 2));
    EXPECT_EQ(l.water_mix(0.5), 1.0f);
    // A change of look drops the pictures.
    l.ground_target(gpu, {120, 80}, 1, {}, false, 0);
    GROUND_BLEND = false;
    l.ground_target(gpu, {120, 80}, 1, {}, false, 0);
    GROUND_BLEND = true;
    const auto again = prepare(500, 2);
    ASSERT_TRUE(again) << "the dropped pictures are made again at once";
    EXPECT_EQ(l.water_mix(0.6), 1.0f);
}

}  // namespace
}  // namespace ui::terrain
