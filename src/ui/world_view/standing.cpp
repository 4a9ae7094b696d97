#include "ui/world_view/standing.hpp"

#include <algorithm>
#include <cmath>

#include "ui/sharp/sprites.hpp"
#include "ui/view25/screen.hpp"
#include "ui/world_view/ground.hpp"

namespace ui::world_view {

namespace {

float smooth(float t) { return t * t * (3 - 2 * t); }

struct Model {
    shell::Gpu& gpu;
    shell::Mat4 after;
    Model(shell::Gpu& g, const shell::Mat4& m, const shell::Mat4& restore) : gpu(g), after(restore) { gpu.set_model(m); }
    ~Model() { gpu.set_model(after); }
};

}  // namespace

float near_fade(float d) { return smooth(std::clamp(2 * (d - 2.5f), 0.0f, 1.0f)); }

bool overlaps_widened(const std::array<Vec2, 4>& q, shell::Rect r, float m) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vec2& p : q) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return x0 < r.x + r.w + m && x1 > r.x - m && y0 < r.y + r.h + m && y1 > r.y - m;
}

shell::Mat4 standing_model(const Camera& c, Vec2 foot) {
    const Vec2 origin{c.origin.x - c.area.x, c.origin.y - c.area.y};
    return view25::billboard_model_about(origin, foot, foot, c.scale, c.view->pitch, c.view->yaw, STANDING_SIZE);
}

std::optional<std::array<Vec2, 4>> picture_quad(const Camera& c, shell::Rect area, const shell::Mat4& model,
                                                shell::Rect p) {
    const shell::Mat4 m = c.view->view_proj(area) * model;
    const Vec2 corners[4] = {{p.x, p.y}, {p.x + p.w, p.y}, {p.x + p.w, p.y + p.h}, {p.x, p.y + p.h}};
    std::array<Vec2, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const shell::Vec4 v = m * shell::Vec4{corners[i].x, corners[i].y, 0, 1};
        if (!(v.w > 0)) return std::nullopt;
        out[size_t(i)] = {area.x + area.w * (v.x / v.w + 1) / 2, area.y + area.h * (1 - v.y / v.w) / 2};
    }
    return out;
}

void standing(const Camera& c, Vec2 foot, shell::Rect picture, float vis, const std::function<void(float)>& draw,
              bool near_faded) {
    if (c.flat()) return draw(vis);
    if (vis <= 0 || PASS.slot() == PASS_FILL) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const Rect area = AREA_OVERRIDE.slot().value_or(c.area);
    const shell::Mat4 model = standing_model(c, foot);
    if (const auto q = picture_quad(c, area, model, picture); q && !overlaps_widened(*q, area, CULL_MARGIN)) return;
    if (near_faded && c.view->fixed_eye) {
        const shell::Vec3 e = c.view->eye();
        const float x = (foot.x + c.origin.x - c.area.x) / c.scale, z = (foot.y + c.origin.y - c.area.y) / c.scale;
        vis *= near_fade(std::max(std::sqrt((e.x - x) * (e.x - x) + e.y * e.y + (e.z - z) * (e.z - z)), 0.001f));
        if (vis <= 0) return;
    }
    const shell::Mat4 back = PASS.slot() == PASS_SHEET ? view_model(c, area) : shell::Mat4::identity();
    Model push(*gpu, view_model(c, area) * model, back);
    draw(vis);
}

}  // namespace ui::world_view
