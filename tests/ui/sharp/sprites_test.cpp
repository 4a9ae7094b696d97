// Draws inside a blend run feed the run's material its texture size only
// when the texture changes, so a run from one texture keeps one batch.
#include "ui/sharp/sprites.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "ui/shell/headless_shell.hpp"

namespace ui::sharp {
namespace {

TEST(BlendRun, TexSizeIsSetOncePerTextureAndAgainInANewRun) {
    shell::HeadlessShell sh({640, 480});
    shell::set_active(&sh);
    sh.begin_frame();
    shell::RecordingGpu& gpu = sh.recording();
    shell::MaterialDesc desc;
    desc.name = "run";
    const shell::MaterialId m = *gpu.create_material(desc);
    const std::vector<uint8_t> pixels(4 * 4 * 2, 255);
    const shell::TextureId a = gpu.create_texture(4, 2, pixels, shell::Filter::Linear);
    const shell::TextureId b = gpu.create_texture(2, 4, pixels, shell::Filter::Linear);
    const Sprite one{{0, 0, 8, 8}, {}, {1, 1, 1, 1}};
    const auto tex_size = [&] { return std::get<shell::Vec2>(gpu.material_record(m)->uniforms.at("TexSize")); };
    // A value no draw would set: it survives every draw that skips the uniform.
    const auto mark = [&] { gpu.set_uniform(m, "TexSize", shell::Vec2{-1, -1}); };

    // Texture ids of earlier shells may be remembered with other sizes.
    SIZES.slot() = {};
    BLEND.slot().clear();
    push_blend(m);
    draw_sprites(gpu, a, {&one, 1});
    EXPECT_EQ(tex_size(), (shell::Vec2{4, 2}));
    mark();
    draw_sprites(gpu, a, {&one, 1});
    EXPECT_EQ(tex_size(), (shell::Vec2{-1, -1}));
    draw_sprites(gpu, b, {&one, 1});
    EXPECT_EQ(tex_size(), (shell::Vec2{2, 4}));
    draw_sprites(gpu, a, {&one, 1});
    EXPECT_EQ(tex_size(), (shell::Vec2{4, 2}));
    pop_blend();
    leave_blend(gpu);

    // Another run starts afresh, even with the same texture.
    mark();
    push_blend(m);
    draw_sprites(gpu, a, {&one, 1});
    EXPECT_EQ(tex_size(), (shell::Vec2{4, 2}));
    pop_blend();
    leave_blend(gpu);
    shell::set_active(nullptr);
}

// One quad: its own size and the whole texture by default; a given size and
// source; a mirrored quad reads its source from the far edge.
TEST(Draw, SizesSourcesAndFlips) {
    shell::HeadlessShell sh({640, 480});
    shell::set_active(&sh);
    sh.begin_frame();
    shell::RecordingGpu& gpu = sh.recording();
    SIZES.slot() = {};
    BLEND.slot().clear();
    const std::vector<uint8_t> pixels(6 * 3 * 4, 255);
    const shell::TextureId t = gpu.create_texture(6, 3, pixels, shell::Filter::Linear);
    DrawParams mirrored = DrawParams::sized(12, 6, shell::Rect{1, 0, 4, 3});
    mirrored.flip_x = true;
    DrawParams upside_down;
    upside_down.flip_y = true;
    draw(t, 10, 20, {1, 1, 1, 1}, {});
    draw(t, 0, 0, {1, 1, 1, 1}, DrawParams::sized(12, 6, shell::Rect{1, 0, 4, 3}));
    draw(t, 0, 0, {1, 1, 1, 1}, mirrored);
    draw(t, 0, 0, {1, 1, 1, 1}, upside_down);
    gpu.flush();
    const auto& q = gpu.quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].rect, (shell::Rect{10, 20, 6, 3}));
    EXPECT_EQ(q[0].source, (shell::Rect{0, 0, 6, 3}));
    EXPECT_EQ(q[1].rect, (shell::Rect{0, 0, 12, 6}));
    EXPECT_EQ(q[1].source, (shell::Rect{1, 0, 4, 3}));
    EXPECT_EQ(q[2].source, (shell::Rect{5, 0, -4, 3}));
    EXPECT_EQ(q[3].rect, (shell::Rect{0, 0, 6, 3}));
    EXPECT_EQ(q[3].source, (shell::Rect{0, 3, 6, -3}));
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::sharp
