// Stand-in for ui::sharp: plain_draw, draw_sprites, draw_sprites_plain, the BLEND stack with push_blend and pop_blend, and the SIZES memo are real for the text layer and the blend runs (one batch per call, "TexSize" and "Scale" set once per run and texture); draw is real for its destination size, source rectangle and flips; the pixel-sharp material (the default material is used), draw's rotation and pivot, and count_draw are placeholders.
#include "ui/sharp/sprites.hpp"

#include <algorithm>

#include "ui/sharp/retain.hpp"
#include "ui/shell/shell.hpp"

namespace ui::sharp {

namespace {
// What the open blend run's material was last fed, so a run of draws from
// one texture sets its uniforms once and keeps one batch.
struct RunUniforms {
    shell::MaterialId material = 0;
    shell::Vec2 tex_size;
};
constinit local::Local<std::optional<RunUniforms>> RUN_LAST{[] { return std::optional<RunUniforms>(); }};
}  // namespace

shell::Gpu* gpu() {
    shell::Shell* s = shell::active();
    return s ? &s->gpu() : nullptr;
}

void push_blend(std::optional<shell::MaterialId> material) {
    BLEND.slot().push_back(material);
    RUN_LAST.slot().reset();
}

void pop_blend() {
    auto& stack = BLEND.slot();
    if (!stack.empty()) stack.pop_back();
    RUN_LAST.slot().reset();
}

shell::Vec2 texture_size(shell::Gpu& gpu, shell::TextureId texture) {
    return SIZES.slot().get_or_insert_with(texture, [&](shell::TextureId t) {
        const shell::Size size = gpu.texture_size(t);
        return shell::Vec2{float(size.w), float(size.h)};
    });
}

void count_draw(shell::TextureId) {}

void plain_draw(shell::Gpu& gpu) {
    // Inside a blend run the run's material stays bound.
    if (!BLEND.slot().empty()) return;
    if (gpu.material() == 0) return;
    retain::segment_mark("plain", retain::CLIP.slot());
    gpu.set_material(0);
}

namespace {
void draw_run(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    const auto& blend = BLEND.slot();
    if (blend.empty()) {
        plain_draw(gpu);
    } else if (const auto& m = blend.back()) {
        // The run's sharp material, fed the texture's size.
        if (gpu.material() != *m) gpu.set_material(*m);
        const shell::Vec2 raw = texture_size(gpu, texture);
        const shell::Vec2 size{std::max(raw.x, 1.0f), std::max(raw.y, 1.0f)};
        std::optional<RunUniforms>& last = RUN_LAST.slot();
        if (!last || last->material != *m || !(last->tex_size == size)) {
            gpu.set_uniform(*m, "TexSize", size);
            gpu.set_uniform(*m, "Scale", shell::Vec2{1, 1});
            last = RunUniforms{*m, size};
        }
    }
    for (const Sprite& s : sprites) gpu.draw_quad({s.dest, s.source, texture, s.color});
}
}  // namespace

void leave_blend(shell::Gpu& gpu) {
    gpu.flush();
    RUN_LAST.slot().reset();
    if (BLEND.slot().empty() && gpu.material() != 0) gpu.set_material(0);
}

void draw(shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& p) {
    shell::Gpu* g = gpu();
    if (!g) return;
    shell::Rect src;
    if (p.source) {
        src = *p.source;
    } else {
        const shell::Vec2 size = texture_size(*g, texture);
        src = {0, 0, size.x, size.y};
    }
    const shell::Vec2 dest = p.dest_size.value_or(shell::Vec2{src.w, src.h});
    // A mirrored quad reads its source from the far edge.
    if (p.flip_x) src = {src.x + src.w, src.y, -src.w, src.h};
    if (p.flip_y) src = {src.x, src.y + src.h, src.w, -src.h};
    const Sprite s{{x, y, dest.x, dest.y}, src, color};
    draw_sprites(*g, texture, {&s, 1});
}

void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw_run(gpu, texture, sprites);
}

void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    draw_run(gpu, texture, sprites);
}

}  // namespace ui::sharp
