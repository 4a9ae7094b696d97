#include "ui/screens/items_view/squad/still.hpp"

#include <cstring>

#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/camera.hpp"
#include "ui/shell/shell.hpp"

namespace ui::items_view {

namespace {

bool same_batches(const shell::SavedBatches& a, const shell::SavedBatches& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const shell::SavedBatch &x = a[i], &y = b[i];
        if (!(x.state == y.state) || x.indices != y.indices || x.uniforms != y.uniforms ||
            x.vertices.size() != y.vertices.size())
            return false;
        if (!x.vertices.empty() &&
            std::memcmp(x.vertices.data(), y.vertices.data(), x.vertices.size() * sizeof(shell::Vertex)) != 0)
            return false;
    }
    return true;
}

// Draws into a target leave pixels the copy does not hold.
bool screen_only(const shell::SavedBatches& batches) {
    for (const shell::SavedBatch& b : batches)
        if (b.state.target != 0) return false;
    return true;
}

void drop_picture(StillFrame& st, shell::Gpu& gpu) {
    if (st.picture && st.gpu == gpu.instance()) textures::delete_texture(gpu, st.picture);
    st.picture = 0;
}

void forget(StillFrame& st, shell::Gpu& gpu) {
    drop_picture(st, gpu);
    st = StillFrame();
}

// The whole screen in screen units, as the frame starts it.
bool bare(const shell::Shell& sh, const shell::Gpu& gpu) {
    const shell::Size u = sh.screen_size();
    return gpu.batch_pos().draw_calls == 0 && !gpu.scissor() && gpu.target() == 0 && gpu.cpu_models() == 1 &&
           gpu.model() == shell::Mat4::identity() &&
           gpu.projection() == shell::Camera2D::from_rect({0, 0, float(u.w), float(u.h)}).matrix();
}

// The screen into a new texture; none when the copy fails.
shell::TextureId copy_screen(shell::Gpu& gpu, shell::Size px) {
    for (int i = 0; i < 64 && gpu.take_error() != 0; ++i) {
    }
    const shell::TextureId t = gpu.create_texture(px.w, px.h, {}, shell::Filter::Nearest);
    gpu.copy_to_texture(0, t);
    if (gpu.take_error() == 0) return t;
    textures::delete_texture(gpu, t);
    return 0;
}

}  // namespace

void still_frame(const std::function<void()>& draw) {
    shell::Shell* sh = shell::active();
    StillFrame& st = STILL.slot();
    if (!sh) return draw();
    shell::Gpu& gpu = sh->gpu();
    // Only the copy material puts the picture back byte for byte.
    if (!bare(*sh, gpu) || !sharp::built(render_cache::COPY, gpu, sharp::build_copy)) {
        forget(st, gpu);
        return draw();
    }
    const shell::Size px = sh->drawable_size();
    const uint64_t pixels = gpu.pixels_generation();
    gpu.hold_batches();
    draw();
    const bool textures_kept = gpu.pixels_generation() == pixels;
    bool same = false, copied = false;
    auto held = gpu.release_batches([&](const shell::SavedBatches& b) {
        same = textures_kept && st.gpu == gpu.instance() && st.size == px && screen_only(b) &&
               same_batches(b, st.batches);
        copied = same && st.picture && st.pixels == pixels;
        return !copied;
    });
    if (!held) return forget(st, gpu);
    if (copied) return render_cache::blit_screen(gpu, st.picture);
    drop_picture(st, gpu);
    if (same) {
        st.picture = copy_screen(gpu, px);
        st.pixels = gpu.pixels_generation();
        return;
    }
    st.batches = std::move(*held);
    st.gpu = gpu.instance();
    st.size = px;
}

}  // namespace ui::items_view
