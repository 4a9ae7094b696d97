// Stand-in for ui::sharp: plain_draw, draw_sprites, draw_sprites_plain and the BLEND stack are real for the text layer and the blend runs (one batch per call); the pixel-sharp material is a placeholder (the default material is used).
#include "ui/sharp/sprites.hpp"

#include <algorithm>

#include "ui/shell/shell.hpp"

namespace ui::sharp {

shell::Gpu* gpu() {
    shell::Shell* s = shell::active();
    return s ? &s->gpu() : nullptr;
}

void plain_draw(shell::Gpu& gpu) {
    // Inside a blend run the run's material stays bound.
    if (!BLEND.slot().empty()) return;
    if (gpu.material() != 0) gpu.set_material(0);
}

namespace {
void draw(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    const auto& blend = BLEND.slot();
    if (blend.empty()) {
        plain_draw(gpu);
    } else if (const auto& m = blend.back()) {
        // The run's sharp material, fed the texture's size.
        if (gpu.material() != *m) gpu.set_material(*m);
        const shell::Size size = gpu.texture_size(texture);
        gpu.set_uniform(*m, "TexSize", shell::Vec2{float(std::max(size.w, 1u)), float(std::max(size.h, 1u))});
        gpu.set_uniform(*m, "Scale", shell::Vec2{1, 1});
    }
    for (const Sprite& s : sprites) gpu.draw_quad({s.dest, s.source, texture, s.color});
}
}  // namespace

void leave_blend(shell::Gpu& gpu) {
    gpu.flush();
    if (BLEND.slot().empty() && gpu.material() != 0) gpu.set_material(0);
}

void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw(gpu, texture, sprites);
}

void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw(gpu, texture, sprites);
}

}  // namespace ui::sharp
