#include "ui/map/render_cache/caches.hpp"

#include "core/diag/panic.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/lab/flags.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/shell.hpp"

namespace ui::render_cache {

namespace {

std::optional<Placed> placed(const local::Local<local::Cell<std::optional<Placed>>>& slot) {
    return slot.with_borrow([](const std::optional<Placed>& p) { return p; });
}

void clear_filling() {
    FILLING.with_borrow_mut([](std::optional<Placed>& p) { p.reset(); });
}

void camera_into(shell::Gpu& gpu, const Placed& p) { gpu.set_camera(shell::Camera2D::from_rect(p.second, p.first.id)); }

// A picture drawn as it stands, replacing what lies under it (blending
// would only cost: the picture covers the pixels either way).
void draw_copied(shell::Gpu& gpu, const shell::Quad& q) {
    const auto copy = sharp::built(COPY, gpu, sharp::build_copy);
    gpu.set_material(copy.value_or(0));
    gpu.draw_quad(q);
    gpu.set_material(0);
}

// Ends a fill even when its drawing panics.
struct FillDone {
    shell::Gpu& gpu;
    ~FillDone() {
        clear_filling();
        back_to_2d(gpu);
    }
};

}  // namespace

shell::Size screen_size() {
    if (shell::Shell* s = shell::active()) return s->screen_size();
    return {};
}

void to_screen(shell::Gpu& gpu) {
    const shell::Size s = screen_size();
    const shell::Rect all{0, 0, float(s.w), float(s.h)};
    if (const auto t = screen_target()) gpu.set_camera(shell::Camera2D::from_rect(all, t->id));
    else gpu.set_camera(shell::Camera2D::from_rect(all));
}

void back_to_2d(shell::Gpu& gpu) {
    frame_probe::batch_break();
    if (const auto f = placed(FILLING)) return camera_into(gpu, *f);
    if (const auto b = placed(BASE)) return camera_into(gpu, *b);
    to_screen(gpu);
}

void set_screen_target(std::optional<shell::RenderTarget> target) {
    SCREEN.with_borrow_mut([&](std::optional<shell::RenderTarget>& t) { t = target; });
}

void with_base(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect,
               const std::function<void()>& drawing) {
    set_base(target, rect);
    struct Done {
        shell::Gpu& gpu;
        ~Done() {
            BASE.with_borrow_mut([](std::optional<Placed>& p) { p.reset(); });
            to_screen(gpu);
        }
    } done{gpu};
    back_to_2d(gpu);
    drawing();
}

std::optional<shell::Size> base_pixels() {
    const auto b = placed(BASE);
    if (!b) return std::nullopt;
    return b->first.size;
}

std::optional<Grid> drawn_grid(const shell::Gpu& gpu) {
    // Where back_to_2d aims, in its order.
    std::optional<Placed> at = placed(FILLING);
    if (!at) at = placed(BASE);
    if (!at) {
        const shell::Size s = screen_size();
        const shell::Rect all{0, 0, float(s.w), float(s.h)};
        if (const auto t = screen_target()) at = Placed{*t, all};
        else if (shell::Shell* sh = shell::active()) at = Placed{shell::RenderTarget{0, 0, sh->drawable_size()}, all};
        else return std::nullopt;
    }
    const auto& [target, rect] = *at;
    if (gpu.target() != target.id || gpu.projection() != shell::Camera2D::from_rect(rect, target.id).matrix())
        return std::nullopt;
    if (rect.x != 0 || rect.y != 0 || !(rect.w > 0) || !(rect.h > 0)) return std::nullopt;
    return Grid{target.size, {float(target.size.w) / rect.w, float(target.size.h) / rect.h}, target.id == 0};
}

void fill(shell::Gpu& gpu, const shell::RenderTarget& target, const std::function<void()>& drawing) {
    const shell::Size s = screen_size();
    fill(gpu, target, {0, 0, float(s.w), float(s.h)}, drawing);
}

void fill(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect, const std::function<void()>& drawing) {
    set_filling(target, rect);
    FillDone done{gpu};
    back_to_2d(gpu);
    drawing();
}

TargetFill::TargetFill(shell::Gpu& g, const shell::RenderTarget& target) : gpu(g) {
    set_filling(target, {0, 0, float(target.size.w), float(target.size.h)});
    back_to_2d(gpu);
}

TargetFill::~TargetFill() {
    clear_filling();
    back_to_2d(gpu);
}

void fill_space(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect, shell::TextureId picture,
                int32_t x, int32_t y, float w, float h) {
    // A target's texture holds its rows top-down here, so the picture is
    // drawn upright.
    fill(gpu, target, rect, [&] { draw_copied(gpu, {{float(x), float(y), w, h}, {}, picture, {1, 1, 1, 1}}); });
}

void fill_ground_timed(shell::Gpu& gpu, const shell::RenderTarget& target, const DrawLayer& layer) {
    frame_probe::time(frame_probe::Stage::water, [&] {
        fill(gpu, target, [&] {
            gpu.clear({0, 0, 0, 0});
            layer(4);
        });
    });
}

void fill_ground_redraw(shell::Gpu& gpu, const shell::RenderTarget& target, bool second_layer, const DrawLayer& layer) {
    fill(gpu, target, [&] {
        if (lab::clear_targets()) gpu.clear({0, 0, 0, 0});
        layer(1);
        if (second_layer) layer(3);
    });
}

void fill_ground_strips(shell::Gpu& gpu, const shell::RenderTarget& target, const std::array<Strip, 4>& strips,
                        float display_scale, bool second_layer, const DrawLayer& layer) {
    fill(gpu, target, [&] {
        const float k = display_scale > 0 ? display_scale : 1;
        for (const Strip& s : strips) {
            if (s.end) break;
            if (!s.rect) continue;
            gpu.set_scissor(*s.rect);
            frame_probe::terrain(float(s.rect->w) / k, float(s.rect->h) / k);
            layer(1);
            if (second_layer) layer(3);
        }
        pan_frame::restore_scissor();
    });
}

void fill_second_layer(shell::Gpu& gpu, const shell::RenderTarget& target, const DrawLayer& layer) {
    fill(gpu, target, [&] { layer(3); });
}

void fill_screen_effect(shell::Gpu& gpu, const shell::RenderTarget& target, shell::MaterialId effect,
                        shell::TextureId texture) {
    fill(gpu, target, [&] {
        const shell::Size s = screen_size();
        gpu.set_material(effect);
        gpu.draw_quad({{0, 0, float(s.w), float(s.h)}, {}, texture, {1, 1, 1, 1}});
        gpu.set_material(0);
    });
}

void blit_screen(shell::Gpu& gpu, shell::TextureId texture) {
    sharp::count_draw(texture, 4);
    frame_probe::batch_break();
    const shell::Size s = screen_size();
    draw_copied(gpu, {{0, 0, float(s.w), float(s.h)}, {}, texture, {1, 1, 1, 1}});
}

void blit_parts(shell::Gpu& gpu, shell::TextureId texture, const std::vector<shell::Rect>& parts) {
    if (parts.empty()) return;
    frame_probe::batch_break();
    const auto copy = sharp::built(COPY, gpu, sharp::build_copy);
    gpu.set_material(copy.value_or(0));
    sharp::count_quads(texture, parts.size());
    for (const shell::Rect& r : parts) gpu.draw_quad({r, r, texture, {1, 1, 1, 1}});
    gpu.set_material(0);
}

shell::Mat4 viewport_into_screen(shell::Rect vp, shell::Size screen) {
    const float w = float(screen.w), h = float(screen.h);
    if (!(w > 0) || !(h > 0)) return shell::Mat4::identity();
    shell::Mat4 m;
    m.m[0] = vp.w / w;
    m.m[5] = vp.h / h;
    m.m[12] = (2 * vp.x + vp.w) / w - 1;
    m.m[13] = 1 - (2 * vp.y + vp.h) / h;
    return m;
}

}  // namespace ui::render_cache
