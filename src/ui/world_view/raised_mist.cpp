#include "ui/world_view/raised_mist.hpp"

#include <algorithm>
#include <cmath>

#include "ui/display/display.hpp"
#include "ui/mist/mist.hpp"
#include "ui/sharp/sprites.hpp"
#include "ui/view_modes.hpp"
#include "ui/world_view/fog_draw.hpp"
#include "ui/world_view/ground.hpp"

namespace ui::world_view {

namespace {

// Where the picture lies in the camera's flat points, and which texels.
mist::FogDraw raised_placement(const rules::game::Game& g, const Camera& c, const minimap::BoxLayer& layer) {
    const float tw = float(layer.texture.w), th = float(layer.texture.h);
    mist::FogDraw f{layer.texture.id, {layer.texture.w, layer.texture.h}, {}, {0, 0, tw, th}, fog_light(c), 1};
    if (EXTEND_EDGE) {
        const float s = c.scale, h = c.pitch_rows();
        f.rect = c.viewport;
        f.source = {c.origin.x / s + 0.5f, c.origin.y / (s * h) + 0.5f, c.viewport.w / s, c.viewport.h / (s * h)};
        return f;
    }
    const Rect box = map_box(g.world.tiles(), c);
    f.rect = box;
    if (!layer.some.found) return f;
    // The dark cells and one more around them: the sheets fade over their rim.
    const float ax = float(std::max(layer.some.x0 - 1, 0)), ay = float(std::max(layer.some.y0 - 1, 0));
    const float bx = std::min(float(layer.some.x1 + 1), tw), by = std::min(float(layer.some.y1 + 1), th);
    const float sx = box.w / tw, sy = box.h / th;
    f.rect = {box.x + ax * sx, box.y + ay * sy, (bx - ax) * sx, (by - ay) * sy};
    f.source = {ax, ay, bx - ax, by - ay};
    return f;
}

}  // namespace

void draw_raised_mist(const rules::game::Game& g, const Camera& c, std::span<const float> shown) {
    if (c.flat() || mist::MODE.slot() != mist::MistMode::Billows) return;
    // The bent view's ground picture holds the ground fog only.
    if (PASS.slot() != PASS_PLAIN) return;
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !g.fog.enabled) return;
    const auto layer = fog_layer(g, shown);
    if (!layer) return;
    const mist::FogDraw f = raised_placement(g, c, *layer);
    const uint32_t sheets = display::DP > 0 ? 2 : 3;
    const Rect area = AREA_OVERRIDE.slot().value_or(c.area);
    const shell::Mat4 before = gpu->model();
    for (uint32_t k = 0; k < sheets; ++k) {
        gpu->set_model(ground_model(c, area, MIST_LIFTS[k]));
        // No material: no raised mist; the ground fog is drawn already.
        if (!mist::draw_billows_pass(*gpu, f, float(sheets), float(k + 1), MIST_LIFTS[k], 0)) break;
    }
    gpu->set_model(before);
}

}  // namespace ui::world_view
