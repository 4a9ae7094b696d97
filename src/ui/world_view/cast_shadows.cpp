#include "ui/world_view/cast_shadows.hpp"

#include <algorithm>
#include <cmath>

#include "ui/clock.hpp"
#include "ui/daylight/daylight.hpp"
#include "ui/qm_art/qm_art.hpp"
#include "ui/shadow/shadow.hpp"
#include "ui/sharp/sprites.hpp"
#include "ui/world_view/figures.hpp"
#include "ui/world_view/objects.hpp"
#include "ui/world_view/tooltips.hpp"

namespace ui::world_view {

void draw_cast_shadows(const WorldDraw& r, const Camera& c) {
    if (!c.flat() || !(c.scale > 0) || !std::isfinite(c.scale)) return;
    const auto casts = daylight::frame_casts();
    if (!casts) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const qm_art::Atlas* atlas = r.art && r.art->atlas() ? &*r.art->atlas() : nullptr;
    const float tw = atlas ? float(std::max<uint32_t>(atlas->texture.w, 1)) : 1;
    const float th = atlas ? float(std::max<uint32_t>(atlas->texture.h, 1)) : 1;
    const float px = c.scale / 32;
    const shell::Rect& v = c.viewport;
    // The sun's shadow and, at night, the moon's; each ramps out towards its tip.
    const struct {
        std::array<float, 2> dir;
        float len, k;
    } lights[] = {{casts->sun_dir, casts->sun_len, casts->sun_k}, {casts->moon_dir, casts->moon_len, casts->moon_k}};
    for (const auto& light : lights) {
        if (!(light.k > 0.001f)) continue;
        // Pictures from the atlas; the placeholder boxes cast a solid shadow.
        shadow::Batch pictures, boxes;
        for (const auto& l : r.game->world.locations) {
            if (rules::world::is_bridge(l.kind)) continue;
            const qm_art::Slot* slot = atlas ? atlas->slot(1, l.picture[0], l.picture[1]) : nullptr;
            const shell::Rect at = building_picture(l, r.art, c);
            PictureForm f;
            if (slot) {
                f = form_of(*slot);
            } else {
                f.whole_size = f.trim_size = {at.w / px, at.h / px};
            }
            const float reach = f.whole_size.y * px * light.len;
            if (at.x + at.w + reach < v.x || at.x - reach > v.x + v.w || at.y + at.h + reach < v.y ||
                at.y - reach > v.y + v.h)
                continue;
            shadow::Projection p;
            p.origin = {at.x, at.y};
            p.dir = light.dir;
            p.scale = px;
            p.foot = f.whole_size.y;
            p.length = light.len;
            const auto mesh = p.picture_mesh_ramp_box(
                shadow::Ramp::B, {f.trim_offset.x, f.trim_offset.y, f.trim_size.x, f.trim_size.y}, {light.k, 0.75f, 1},
                f.whole_size.y, {f.trim_source.x - f.trim_offset.x, f.trim_source.y - f.trim_offset.y}, {tw, th});
            if (mesh) (slot ? pictures : boxes).push(*mesh);
        }
        if (atlas) pictures.draw(*gpu, atlas->texture.id);
        boxes.draw(*gpu, 0);
        // The hero and the armies: their frame of the blurred silhouette sheet.
        if (!r.art) continue;
        for (const FigureCast& f : figure_casts_list(*r.game, 0, clock::now())) {
            const auto sheet = r.art->figure_shadow(f.name);
            const auto at = figure_rect(r.art, f.name, c, false, f.position);
            if (!sheet || !at || sheet->blurred.w < 8) continue;
            const float cell = float(sheet->blurred.w / 8);
            int row = 5;
            if (f.facing)
                row = facing_row({((*f.facing)[0] - f.position[0]) * c.scale, ((*f.facing)[1] - f.position[1]) * c.scale});
            shadow::Projection p;
            p.origin = {at->x, at->y};
            p.dir = light.dir;
            p.scale = at->w / cell;
            p.foot = 0.8f * cell;
            p.length = light.len;
            const auto mesh = p.picture_mesh_ramp_box(
                shadow::Ramp::B, {0, 0, cell, cell}, {light.k, 0.75f, 1}, 0.8f * cell,
                {float(std::min<uint32_t>(f.frame, 7)) * cell, float(row) * cell},
                {float(sheet->blurred.w), float(std::max<uint32_t>(sheet->blurred.h, 1))});
            if (!mesh) continue;
            shadow::Batch one;
            one.push(*mesh);
            one.draw(*gpu, sheet->blurred.id);
        }
    }
}

}  // namespace ui::world_view
