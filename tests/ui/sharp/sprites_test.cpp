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

}  // namespace
}  // namespace ui::sharp
