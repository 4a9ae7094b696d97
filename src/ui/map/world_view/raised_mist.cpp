#include "ui/map/world_view/raised_mist.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/map/world_view/ground.hpp"

namespace ui::world_view {

namespace {

// Where the picture lies in the camera's flat points, and which texels.
mist::FogDraw raised_placement(const rules::playthrough::Game& g, const Camera& c, const minimap::BoxLayer& layer) {
    const float tw = float(layer.texture.w), th = float(layer.texture.h);
    mist::FogDraw f{layer.texture.id, {layer.texture.w, layer.texture.h}, {}, {0, 0, tw, th}, fog_light(c), 1};
    if (view_modes::EXTEND_EDGE) {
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

float raised_fade(float x) { return x * x * (3 - 2 * x); }

}  // namespace

RaisedGround raised_ground(const view25::Bend& b, shell::Vec3 eye, Rect r, Rect src, shell::Size size) {
    const uint32_t rows = MIST_GRID / MIST_MESHES, n = MIST_GRID;
    const float tw = std::max(float(size.w), 1.0f), th = std::max(float(size.h), 1.0f);
    RaisedGround out;
    out.meshes.resize(MIST_MESHES);
    out.fades.reserve(MIST_MESHES * (rows + 1) * (n + 1));
    for (uint32_t i = 0; i < MIST_MESHES; ++i) {
        Mesh& m = out.meshes[i];
        m.vertices.reserve((rows + 1) * (n + 1));
        for (uint32_t j = rows * i; j <= rows * (i + 1); ++j)
            for (uint32_t col = 0; col <= n; ++col) {
                const float fx = float(col) / float(n), fy = float(j) / float(n);
                const float x = r.x + r.w * fx, y = r.y + r.h * fy;
                const shell::Vec3 p = b.point(x, y);
                const float horizon = b.horizon_at(x, y);
                const float f =
                    std::isfinite(horizon) ? raised_fade(std::clamp((horizon - b.reach(x, y)) / 3, 0.0f, 1.0f)) : 1;
                // Past the curve's turn the ground faces away from the eye:
                // its mist would show through the near slope.
                const float e = 0.05f;
                const shell::Vec3 px = b.point(x + e, y), py = b.point(x, y + e);
                const shell::Vec3 dx{px.x - p.x, px.y - p.y, px.z - p.z}, dy{py.x - p.x, py.y - p.y, py.z - p.z};
                shell::Vec3 nrm{dy.y * dx.z - dy.z * dx.y, dy.z * dx.x - dy.x * dx.z, dy.x * dx.y - dy.y * dx.x};
                if (nrm.y < 0) nrm = {-nrm.x, -nrm.y, -nrm.z};
                const float facing = (eye.x - p.x) * nrm.x + (eye.y - p.y) * nrm.y + (eye.z - p.z) * nrm.z;
                const bool hidden = !(facing > 0);
                const auto alpha = uint8_t(hidden ? 0 : std::lround(255 * f));
                m.vertices.push_back({{p.x, p.y, p.z},
                                      {(src.x + src.w * fx) / tw, (src.y + src.h * fy) / th},
                                      {255, 255, 255, alpha},
                                      {0, 0, 0, 0}});
                out.fades.push_back(f);
            }
        m.indices = grid_indices(rows, n);
    }
    return out;
}

std::vector<Mesh> raised_at(const RaisedGround& g, float lift) {
    std::vector<Mesh> out = g.meshes;
    size_t k = 0;
    for (Mesh& m : out)
        for (shell::Vertex& v : m.vertices) v.position[1] = v.position[1] + lift * g.fades[k++];
    return out;
}

bool raises_mist(const Camera& c) {
    if (c.flat() || mist::MODE.slot() != mist::MistMode::Billows) return false;
    // The bent view's ground picture holds the ground fog only; its sheets
    // rise in the pass over the bent sheet.
    const uint8_t pass = PASS.slot();
    return pass != PASS_FILL && (pass != PASS_SHEET || c.bent());
}

void draw_raised_mist(const rules::playthrough::Game& g, const Camera& c,
                      const std::optional<minimap::BoxLayer>& layer) {
    if (!raises_mist(c)) return;
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !g.fog.enabled || !layer || !fog_allowed()) return;
    const uint8_t pass = PASS.slot();
    const mist::FogDraw f = raised_placement(g, c, *layer);
    const uint32_t sheets = display::DP > 0 ? 2 : 3;
    const Rect area = AREA_OVERRIDE.slot().value_or(c.area);
    const shell::Mat4 before = gpu->model();
    if (pass == PASS_PLAIN) {
        for (uint32_t k = 0; k < sheets; ++k) {
            gpu->set_model(ground_model(c, area, MIST_LIFTS[k]));
            // No material: no raised mist; the ground fog is drawn already.
            if (!mist::draw_billows_pass(*gpu, f, float(sheets), float(k + 1), MIST_LIFTS[k], 0)) break;
        }
    } else {
        // Over the bent sheet the meshes are map points under the view's matrix.
        const float s = c.scale;
        const Rect rect{(f.rect.x + c.origin.x - c.area.x) / s, (f.rect.y + c.origin.y - c.area.y) / s, f.rect.w / s,
                        f.rect.h / s};
        gpu->set_model(view_model(c, area));
        // The sheets differ only in their lift: the bent ground under them is found once.
        const RaisedGround ground = raised_ground(*c.view->bend, c.view->eye(), rect, f.source, f.fog_size);
        for (uint32_t k = 0; k < sheets; ++k) {
            const auto meshes = raised_at(ground, MIST_LIFTS[k]);
            const bool drawn = mist::with_billows(*gpu, f, float(sheets), float(k + 1), MIST_LIFTS[k], 0, [&] {
                for (const Mesh& m : meshes) {
                    sharp::count_draw(f.fog, uint32_t(m.vertices.size()));
                    gpu->draw_mesh(m.vertices, m.indices, f.fog);
                }
            });
            if (!drawn) break;
        }
    }
    gpu->set_model(before);
}

}  // namespace ui::world_view
