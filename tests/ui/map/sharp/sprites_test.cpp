// The sharp drawing state on the recording backend: what each entry binds,
// which uniforms it sets, and the batch breaks it reports.
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/frame_probe/frame_probe.hpp"
#include "support/frame_probe.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/base/shown_fog/shown.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

namespace ui::sharp {
namespace {

struct Recording : ::testing::Test {
    shell::HeadlessShell sh{{640, 480}};
    shell::RecordingGpu& gpu = sh.recording();
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * 8 * 4, 255);
    void SetUp() override {
        shell::set_active(&sh);
        sh.begin_frame();
        textures::SIZES.slot() = {};
        BLEND.slot().clear();
        morvek_test::reset_probe();
        morvek_test::set_profile_env(true);
    }
    void TearDown() override {
        morvek_test::set_profile_env(false);
        shell::set_active(nullptr);
    }
    shell::Vec2 uniform(shell::MaterialId m, const char* name) {
        return std::get<shell::Vec2>(gpu.material_record(m)->uniforms.at(name));
    }
};

TEST_F(Recording, InASessionTexSizeIsSetOnlyWhenTheTextureChanges) {
    const shell::TextureId a = gpu.create_texture(4, 2, pixels, shell::Filter::Linear);
    const shell::TextureId b = gpu.create_texture(2, 4, pixels, shell::Filter::Linear);
    const auto m = sprite_material(gpu);
    ASSERT_TRUE(m);
    session([&] {
        draw(a, 0, 0, {1, 1, 1, 1}, {});
        gpu.set_uniform(*m, "TexSize", shell::Vec2{-1, -1});
        draw(a, 10, 0, {1, 1, 1, 1}, DrawParams::sized(12, 6));
        EXPECT_EQ(uniform(*m, "TexSize"), (shell::Vec2{-1, -1}));  // not set again
        EXPECT_EQ(morvek_test::probe_counts().draws, 1u) << "the same texture keeps the batch";
        draw(b, 20, 0, {1, 1, 1, 1}, {});
        EXPECT_EQ(uniform(*m, "TexSize"), (shell::Vec2{2, 4}));
        EXPECT_EQ(morvek_test::probe_counts().draws, 2u) << "a new texture starts one";
        // A session inside the session rebinds nothing and keeps the base.
        session([&] { draw(b, 0, 0, {1, 1, 1, 1}, {}); });
        EXPECT_EQ(BASE.slot(), m);
        draw(b, 0, 20, {1, 1, 1, 1}, {});
    });
    EXPECT_FALSE(BASE.slot());
    EXPECT_EQ(gpu.material(), 0u);
    gpu.flush();
    const auto& q = gpu.quads();
    ASSERT_EQ(q.size(), 5u);
    for (const auto& quad : q) EXPECT_EQ(quad.material_name, "sprite");
    // Scale travels in the normal: 12 x 6 from 4 x 2 texels is 3 per texel.
    EXPECT_EQ(q[1].normal, (shell::Vec4{3, 3, 0, 0}));
    // Five quads in two runs of a texture, as the shell batches them.
    EXPECT_EQ(morvek_test::probe_counts().verts, 20u);
    EXPECT_EQ(morvek_test::probe_counts().draws, 2u);
    // One material throughout: a batch per texture run on the shell.
    EXPECT_EQ(gpu.take_draw_calls(), 2u);
}

TEST_F(Recording, OutsideASessionEachDrawBindsTheSpriteMaterialAndFog) {
    const shell::TextureId a = gpu.create_texture(8, 8, pixels, shell::Filter::Linear);
    sprite_fog::STATE.slot() = {};
    DrawParams mirrored = DrawParams::sized(-64, 16);
    draw(a, 0, 0, {1, 1, 1, 0.5f}, mirrored);
    gpu.flush();
    const auto m = sprite_material(gpu);
    ASSERT_EQ(gpu.quads().size(), 1u);
    EXPECT_EQ(gpu.quads()[0].material_name, "sprite");
    EXPECT_EQ(gpu.quads()[0].normal.x, 8.0f);  // mirrored by size, the scale stays positive
    EXPECT_EQ(uniform(*m, "TexSize"), (shell::Vec2{8, 8}));
    // Without a fog state a 1 x 1 fully visible texture is made and bound.
    const shell::TextureId fog = gpu.material_record(*m)->textures.at("FogVis");
    ASSERT_NE(gpu.texture(fog), nullptr);
    EXPECT_EQ(gpu.texture(fog)->size, (shell::Size{1, 1}));
    EXPECT_EQ(gpu.texture(fog)->rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(gpu.material(), 0u);
}

TEST_F(Recording, BlendRunsFeedTheirMaterialPerSpriteOrDrawPlain) {
    const shell::TextureId a = gpu.create_texture(4, 2, pixels, shell::Filter::Linear);
    const shell::MaterialId run = *gpu.create_material({"run", "", "", {}, {}, {}});
    push_blend(run);
    gpu.set_material(run);
    draw(a, 0, 0, {1, 1, 1, 1}, DrawParams::sized(8, 4));
    gpu.set_uniform(run, "TexSize", shell::Vec2{-1, -1});
    draw(a, 0, 0, {1, 1, 1, 1}, DrawParams::sized(8, 8));
    EXPECT_EQ(uniform(run, "TexSize"), (shell::Vec2{4, 2}));  // every sprite
    EXPECT_EQ(uniform(run, "Scale"), (shell::Vec2{2, 4}));
    pop_blend();
    push_blend(std::nullopt);
    draw(a, 0, 0, {1, 1, 1, 1}, {});
    pop_blend();
    leave_blend(gpu);
    gpu.flush();
    const auto& q = gpu.quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].material_name, "run");
    EXPECT_EQ(q[2].material_name, "run");  // an empty entry draws under what is bound
    EXPECT_EQ(q[2].normal, (shell::Vec4{}));
    EXPECT_EQ(gpu.material(), 0u);
}

TEST_F(Recording, DrawMeshSharpAppliesTheRasterOutsideASessionOnly) {
    const shell::TextureId a = gpu.create_texture(4, 4, pixels, shell::Filter::Linear);
    Mesh mesh;
    append_sprite_quad(mesh, {4, 4}, {1, 1, 1, 1}, {}, 0, 0, 1, 1);
    mesh.texture = a;
    RASTER.slot() = 0.5f;
    draw_mesh_sharp(gpu, mesh, -4, 2);
    session([&] { draw_mesh_sharp(gpu, mesh, -4, 2); });
    RASTER.slot() = 1;
    ASSERT_EQ(gpu.meshes().size(), 2u);
    EXPECT_EQ(gpu.meshes()[0].vertices[0].normal[0], 2.0f);
    EXPECT_EQ(gpu.meshes()[0].vertices[0].normal[1], 1.0f);
    EXPECT_EQ(gpu.meshes()[1].vertices[0].normal[0], 4.0f);
}

TEST_F(Recording, QuadsTurnAboutTheirPivotAndCarryTheFogCell) {
    const shell::TextureId a = gpu.create_texture(4, 2, pixels, shell::Filter::Linear);
    DrawParams turned = DrawParams::sized(4, 2);
    turned.rotation = 3.14159265f / 2;
    turned.pivot = shell::Vec2{0, 0};
    CAPTURED.slot().clear();
    CAPTURING.slot() = true;
    with_fog_cell(shell::Vec2{0.25f, 0.75f}, [&] { draw(a, 0, 0, {1, 1, 1, 1}, turned); });
    CAPTURING.slot() = false;
    EXPECT_EQ(FOG_CELL.slot(), (shell::Vec2{}));
    ASSERT_EQ(CAPTURED.slot().size(), 1u);
    const auto& v = CAPTURED.slot()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].position[0], 0, 1e-5);  // (4, 0) turned a quarter about (0, 0)
    EXPECT_NEAR(v[1].position[1], 4, 1e-5);
    EXPECT_EQ(v[2].normal[2], 0.25f);
    EXPECT_EQ(v[2].normal[3], 0.75f);
    Mesh drawn{gpu.meshes().back().vertices, gpu.meshes().back().indices, gpu.meshes().back().texture};
    EXPECT_TRUE(same_piece(CAPTURED.slot()[0], drawn));
    drawn.vertices[3].texcoord[1] += 1e-6f;
    EXPECT_FALSE(same_piece(CAPTURED.slot()[0], drawn));
}

TEST_F(Recording, AFailedMaterialIsLoggedOnceAndSpritesDrawPlain) {
    gpu.fail_material("sprite", "0:3(1): error: broken");
    const shell::TextureId a = gpu.create_texture(4, 4, pixels, shell::Filter::Linear);
    ::testing::internal::CaptureStderr();
    draw(a, 0, 0, {1, 1, 1, 1}, {});
    draw(a, 0, 0, {1, 1, 1, 1}, {});
    const std::string log = ::testing::internal::GetCapturedStderr();
    gpu.flush();
    EXPECT_EQ(log.find("sharp material: 0:3(1): error: broken"), log.rfind("sharp material: "));
    EXPECT_NE(log.find("sharp material: 0:3(1): error: broken"), std::string::npos) << log;
    ASSERT_EQ(gpu.quads().size(), 2u);
    EXPECT_EQ(gpu.quads()[1].material_name, "default");
}

// An owner that frees its texture and makes one of another size: the GPU may
// hand the freed number out again, and the new texture draws with its own
// texel size.
TEST_F(Recording, ATextureMadeUnderAFreedNumberDrawsWithItsOwnSize) {
    struct Case {
        const char* owner;
        // Makes the owner's texture at `size`, freeing the one before.
        std::function<shell::TextureId(shell::Size)> make;
    };
    const minimap::GroundColor colour = [](uint8_t) { return shell::Color{0.5f, 0.5f, 0.5f, 1}; };
    const Case cases[] = {
        {"sprite fog",
         [&](shell::Size size) {
             sprite_fog::State& s = sprite_fog::STATE.slot();
             s.sync(gpu, int32_t(size.w), int32_t(size.h), true, size.w, false, [](int32_t, int32_t) { return 0.0f; });
             return s.texture.value_or(0);
         }},
        {"minimap ground",
         [&](shell::Size size) {
             const rules::playthrough::Game g =
                 morvek_test::map::map_game(morvek_test::map::square_map(size.w, size.h));
             const auto t = minimap::ground(g, nullptr, colour);
             return t ? t->id : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        sprite_fog::STATE.slot() = {};
        shown_fog::SHOWN.slot() = {};
        minimap::MINI_TEX.slot() = {};
        const shell::TextureId first = c.make({36, 24});
        ASSERT_NE(first, 0u);
        session([&] { draw(first, 0, 0, {1, 1, 1, 1}, {}); });
        gpu.reuse_texture_id(first);
        const shell::TextureId second = c.make({40, 28});
        ASSERT_EQ(second, first);
        const auto m = sprite_material(gpu);
        ASSERT_TRUE(m);
        session([&] { draw(second, 0, 0, {1, 1, 1, 1}, {}); });
        EXPECT_EQ(uniform(*m, "TexSize"), (shell::Vec2{40, 28}));
    }
}

}  // namespace
}  // namespace ui::sharp
