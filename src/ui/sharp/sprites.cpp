// Stand-in for ui::sharp: plain_draw, draw_sprites and draw_sprites_plain are real for the text layer (default material, one batch per call); the pixel-sharp material is a placeholder (the default material is used).
#include "ui/sharp/sprites.hpp"

#include "ui/shell/shell.hpp"

namespace ui::sharp {

shell::Gpu* gpu() {
    shell::Shell* s = shell::active();
    return s ? &s->gpu() : nullptr;
}

void plain_draw(shell::Gpu& gpu) {
    if (gpu.material() != 0) gpu.set_material(0);
}

namespace {
void draw(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    plain_draw(gpu);
    for (const Sprite& s : sprites) gpu.draw_quad({s.dest, s.source, texture, s.color});
}
}  // namespace

void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw(gpu, texture, sprites);
}

void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw(gpu, texture, sprites);
}

}  // namespace ui::sharp
