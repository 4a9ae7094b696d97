#include "ui/map/render_cache/kept_frame.hpp"

#include <string>

#include "core/diag/log.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/shell.hpp"

namespace ui::render_cache {

namespace {

void forget(shell::Gpu& gpu, KeptFrame& kept) {
    if (kept.picture && kept.gpu == gpu.instance()) textures::delete_texture(gpu, *kept.picture);
    kept.picture.reset();
    kept.calls.reset();
    mem_probe::set_texture("kept frame", 0);
}

// The camera the calls were drawn with is the plain screen's, where the
// picture lands pixel for pixel.
bool on_screen(shell::Gpu& gpu) {
    const shell::Size s = screen_size();
    const auto t = screen_target();
    const shell::Camera2D screen = shell::Camera2D::from_rect({0, 0, float(s.w), float(s.h)}, t ? t->id : 0);
    return gpu.target() == screen.render_target && gpu.projection() == screen.matrix() &&
           gpu.model() == shell::Mat4::identity() && gpu.cpu_models() == 1;
}

void take_picture(shell::Gpu& gpu, KeptFrame& kept, shell::Size px) {
    if (kept.picture && !(kept.size == px)) forget(gpu, kept);
    while (gpu.take_error() != 0) {
    }
    if (!kept.picture) kept.picture = gpu.create_texture(uint32_t(px.w), uint32_t(px.h), {}, shell::Filter::Nearest);
    kept.size = px;
    const auto t = screen_target();
    gpu.copy_to_texture(t ? t->id : 0, *kept.picture);
    if (const uint32_t code = gpu.take_error()) {
        while (gpu.take_error() != 0) {
        }
        forget(gpu, kept);
        kept.copy_failed = true;
        diag::log("kept frame: screen copy failed (GL error " + std::to_string(code) + "), windows are drawn live");
        return;
    }
    mem_probe::set_texture("kept frame", uint64_t(px.w) * px.h * 4);
    kept.changes = gpu.texture_changes();
}

}  // namespace

void kept_frame(KeptFrame& kept, const std::function<void()>& drawing) {
    shell::Shell* sh = shell::active();
    if (!sh) return drawing();
    shell::Gpu& gpu = sh->gpu();
    if (kept.gpu != gpu.instance()) {
        kept = KeptFrame();
        kept.gpu = gpu.instance();
    }
    const shell::Size px = sh->drawable_size();
    const bool fits = px.w >= 1 && px.h >= 1 && px.w <= gpu.max_texture_size() && px.h <= gpu.max_texture_size();
    const bool copies = sharp::built(COPY, gpu, sharp::build_copy).has_value();
    if (kept.copy_failed || !fits || !copies || gpu.batch_pos().draw_calls != 0) {
        forget(gpu, kept);
        return drawing();
    }
    // The calls draw what they drew then only while no texture changed.
    const bool textures_stand = kept.changes == gpu.texture_changes();
    gpu.hold_batches();
    drawing();
    std::optional<shell::HeldBatches> held = gpu.take_held();
    if (!held) {
        kept.calls.reset();
        kept.shows = false;
        return;
    }
    const bool same = textures_stand && kept.size == px && kept.calls == held;
    bool shown = false;
    if (same && kept.shows && kept.picture) {
        const auto scissor = gpu.scissor();
        gpu.set_scissor(std::nullopt);
        pan::unpanned([&] {
            if (!on_screen(gpu)) return;
            blit_screen(gpu, *kept.picture);
            shown = true;
        });
        gpu.set_scissor(scissor);
    }
    if (shown) return;
    gpu.draw_held(*held);
    kept.shows = false;
    if (held->calls.empty()) return kept.calls.reset();
    if (same) {
        take_picture(gpu, kept, px);
        kept.shows = kept.picture.has_value();
    } else {
        if (kept.picture && !(kept.size == px)) forget(gpu, kept);
        kept.size = px;
        kept.changes = gpu.texture_changes();
    }
    kept.calls = std::move(held);
}

}  // namespace ui::render_cache
