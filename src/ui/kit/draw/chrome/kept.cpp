#include "ui/kit/draw/chrome/kept.hpp"

#include <algorithm>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/camera.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

bool kept_tiles(const Texture& t, shell::Rect rect, shell::Color color, float scale, const std::function<void()>& draw) {
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    if (!KEEPING.slot() || !gpu || !sh || sharp::CAPTURING.slot() || sharp::retain::active() ||
        !sharp::BLEND.slot().empty() || gpu->target() != 0 || !(gpu->model() == shell::Mat4::identity()) ||
        gpu->cpu_models() != 1 || !(gpu->cpu_model() == shell::Mat4::identity()))
        return false;
    const shell::Size screen = sh->screen_size(), drawable = sh->drawable_size();
    if (screen.w == 0 || screen.h == 0 || drawable.w == 0 || drawable.h == 0 ||
        !(rect.w * rect.h >= KEPT_LEAST_SHARE * float(screen.w) * float(screen.h)) ||
        drawable.w > gpu->max_texture_size() || drawable.h > gpu->max_texture_size())
        return false;
    // Only the screen's own camera draws the same pixels into the picture.
    shell::Camera2D camera = shell::Camera2D::from_rect({0, 0, float(screen.w), float(screen.h)});
    const shell::Mat4 projection = camera.matrix();
    if (!(gpu->projection() == projection)) return false;
    const auto opaque = material(MaterialSlot::COPY);
    if (!opaque) return false;

    std::vector<KeptSurface>& kept = KEPT.slot();
    std::erase_if(kept, [&](const KeptSurface& k) { return k.gpu != gpu->instance(); });
    const auto same = [&](const KeptSurface& k) {
        return k.screen == screen && k.drawable == drawable && k.projection == projection && k.texture == t &&
               k.rect == rect && k.color == color && k.scale == scale;
    };
    auto it = std::find_if(kept.begin(), kept.end(), same);
    if (it == kept.end()) {
        // The least recently used picture is drawn again, or a new one made.
        if (kept.size() < KEPT_SURFACES) {
            kept.push_back({});
            it = kept.end() - 1;
        } else {
            it = std::min_element(kept.begin(), kept.end(),
                                  [](const KeptSurface& a, const KeptSurface& b) { return a.used < b.used; });
        }
        if (it->target.id && it->target.size != drawable) {
            gpu->delete_render_target(it->target);
            it->target = {};
        }
        if (!it->target.id) it->target = gpu->create_render_target(drawable.w, drawable.h, shell::Filter::Nearest);
        *it = {gpu->instance(), screen, drawable, projection, t, rect, color, scale, it->target, 0};
        // Into the picture through the screen's own projection: its rows lie
        // bottom-up as the screen's do, each pixel drawn as there.
        const std::optional<shell::IRect> scissor = gpu->scissor();
        gpu->set_scissor(std::nullopt);
        camera.render_target = it->target.id;
        gpu->set_camera(camera);
        draw();
        camera.render_target = 0;
        gpu->set_camera(camera);
        gpu->set_scissor(scissor);
    }
    it->used = gpu->frame_counter();
    // Each tile's own pixels back, nearest, unblended and untinted: the same bytes.
    const float sx = float(drawable.w) / float(screen.w), sy = float(drawable.h) / float(screen.h);
    const Texture picture{it->target.texture, drawable.w, drawable.h, true};
    const std::vector<shell::Rect>& hidden = HIDDEN_LATER.slot();
    std::vector<shell::Rect> pieces, cut;
    with_blend(opaque, false, [&] {
        each_tile(t, rect, scale, [&](shell::Rect tile_rect, shell::Rect) {
            pieces.assign(1, tile_rect);
            for (const shell::Rect& h : hidden) {
                cut.clear();
                for (const shell::Rect& p : pieces)
                    if (const auto rest = outside(p, h)) cut.insert(cut.end(), rest->begin(), rest->end());
                    else cut.push_back(p);
                pieces.swap(cut);
            }
            for (const shell::Rect& d : pieces)
                tex_part(picture, d, {d.x * sx, float(drawable.h) - d.y * sy, d.w * sx, -d.h * sy}, WHITE);
        });
    });
    return true;
}

}  // namespace ui::chrome
