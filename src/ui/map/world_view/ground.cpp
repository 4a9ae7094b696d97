#include "ui/map/world_view/ground.hpp"

#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/map/world_view/sheet.hpp"

namespace ui::world_view {

namespace {

struct ModelPush {
    shell::Gpu& gpu;
    explicit ModelPush(shell::Gpu& g, const shell::Mat4& m) : gpu(g) { gpu.set_model(m); }
    ~ModelPush() { gpu.set_model(shell::Mat4::identity()); }
};

uint32_t up64(float v) {
    const double n = std::max(std::ceil(double(v)), 1.0);
    const auto u = view_modes::saturate<uint32_t>(n);
    return std::max<uint32_t>((u + 63) / 64 * 64, 64);
}

}  // namespace

Camera ground_camera(const Camera& c) {
    Camera g = c;
    const float s = c.scale;
    g.origin = {c.ground.x * s, c.ground.y * s};
    g.area = {0, 0, c.ground.w * s, c.ground.h * s};
    g.viewport = g.area;
    return g;
}

void ground(const Camera& camera, const std::function<void()>& drawing) {
    if (camera.flat()) return drawing();
    const uint8_t pass = PASS.slot();
    if (pass == PASS_SHEET) return;
    if (pass == PASS_FILL) return drawing();
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return drawing();
    const Rect area = AREA_OVERRIDE.slot().value_or(camera.area);
    ModelPush push(*gpu, ground_model(camera, area));
    drawing();
}

std::pair<uint32_t, uint32_t> bent_picture_size(const Camera& c, float factor) {
    const float s = c.scale;
    const float gw = c.ground.w * s, gh = c.ground.h * s;
    float k = 1;
    if (c.view) {
        const float t = std::tan(c.view->fov * 3.14159265f / 360.0f);
        k = (c.area.h * 0.5f) / (t * c.view->distance) / s;
    }
    if (!std::isfinite(k)) k = 1;
    k = std::max(k, 0.05f);
    k = std::min(k, 8192.0f / std::max({gw, gh, 1.0f}));
    k *= factor;
    return {up64(gw * k), up64(gh * k)};
}

void in_view(const Camera& c, const Drawing& drawing) {
    if (c.flat()) return drawing(c);
    const std::optional<Rect> saved = AREA_OVERRIDE.slot();
    AREA_OVERRIDE.slot() = c.area;
    const Camera g = ground_camera(c);
    shell::Gpu* gpu = sharp::gpu();
    const bool filling = render_cache::filling_target().has_value();
    if (!gpu) {
        drawing(g);
    } else if (c.bent() && !filling) {
        const float v = view_modes::bent_ground();
        const auto [w, h] = bent_picture_size(c, v);
        const shell::RenderTarget target = render_cache::bent_view_target(*gpu, w, h);
        gpu->set_filter(target.texture, v >= 1 ? shell::Filter::Nearest : shell::Filter::Linear);
        const float raster = sharp::RASTER.slot();
        sharp::RASTER.slot() = raster * v;
        render_cache::set_filling(target, {0, 0, g.area.w, g.area.h});
        render_cache::back_to_2d(*gpu);
        // Ground past the map's edges shows the background of the flat and tilted views.
        gpu->clear(PLAIN_BACKGROUND);
        PASS.slot() = PASS_FILL;
        drawing(g);
        PASS.slot() = PASS_PLAIN;
        render_cache::FILLING.with_borrow_mut([](auto& f) { f.reset(); });
        render_cache::back_to_2d(*gpu);
        sharp::RASTER.slot() = raster;
        frame_probe::batch_break();
        {
            ModelPush push(*gpu, view_model(c, c.area));
            render_cache::draw_sheet_meshes(*gpu, sheet_of(*c.view->bend), c.ground, target.texture);
            PASS.slot() = PASS_SHEET;
            drawing(g);
            PASS.slot() = PASS_PLAIN;
        }
        render_cache::back_to_2d(*gpu);
    } else {
        frame_probe::batch_break();
        drawing(g);
        render_cache::back_to_2d(*gpu);
    }
    AREA_OVERRIDE.slot() = saved;
}

void in_view_sprites(const Camera& c, const Drawing& drawing) {
    if (c.flat()) return drawing(c);
    const std::optional<Rect> saved = AREA_OVERRIDE.slot();
    AREA_OVERRIDE.slot() = c.area;
    const Camera g = ground_camera(c);
    shell::Gpu* gpu = sharp::gpu();
    frame_probe::batch_break();
    if (gpu && c.bent() && !render_cache::filling_target()) {
        ModelPush push(*gpu, view_model(c, c.area));
        PASS.slot() = PASS_SHEET;
        drawing(g);
        PASS.slot() = PASS_PLAIN;
    } else {
        drawing(g);
    }
    if (gpu) render_cache::back_to_2d(*gpu);
    AREA_OVERRIDE.slot() = saved;
}

}  // namespace ui::world_view
