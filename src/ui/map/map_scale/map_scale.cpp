#include "ui/map/map_scale/map_scale.hpp"

#include <algorithm>
#include <cmath>

#include "core/platform/env.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::map_scale {

float snap(float v) {
    for (const float s : {1.0f, 0.75f, 0.5f})
        if (std::fabs(v - s) <= 0.001f) return s;
    return 1;
}

std::optional<float> switch_from(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const auto v = platform::parse_float(platform::trim(*text));
    if (!v) return std::nullopt;
    return snap(*v);
}

std::optional<float> in_use::SWITCH() {
    static const std::optional<float> VALUE = [] {
        const auto t = platform::env_text("MORVEK_MAP_SCALE");
        return switch_from(t ? std::optional<std::string_view>(*t) : std::nullopt);
    }();
    return VALUE;
}

std::string label(float setting) { return std::to_string(int(std::lround(snap(setting) * 100))) + "%"; }

std::optional<shell::Size> target_size(float scale, float w, float h, bool panning) {
    if (!(scale < 1) || panning) return std::nullopt;
    if (!(w >= 1 && w <= 8192 && h >= 1 && h <= 8192)) return std::nullopt;
    const float tw = std::trunc(w), th = std::trunc(h);
    return shell::Size{uint32_t(std::max(std::ceil(scale * tw), 1.0f)),
                       uint32_t(std::max(std::ceil(scale * th), 1.0f))};
}

void draw(shell::Gpu& gpu, shell::Color clear, const std::function<void()>& map, float setting) {
    const float scale = in_use::SWITCH().value_or(snap(setting));
    const shell::Size screen = render_cache::screen_size();
    const pan::Pan& p = pan::PAN.slot();
    const bool panning = pan::ON.slot() && (p.offset.x != 0 || p.offset.y != 0);
    const auto size = target_size(scale, float(screen.w), float(screen.h), panning);
    if (!size) {
        map();
        return;
    }
    const shell::RenderTarget target = render_cache::map_scale_target(gpu, size->w, size->h);
    const shell::Rect all{0, 0, float(screen.w), float(screen.h)};
    render_cache::with_base(gpu, target, all, [&] {
        gpu.set_material(0);
        gpu.draw_quad({all, {}, 0, clear});
        float& raster = sharp::RASTER.slot();
        raster = float(size->w) / float(screen.w);
        struct Reset {
            float& r;
            ~Reset() { r = 1; }
        } reset{raster};
        map();
    });
    render_cache::blit_screen(gpu, target.texture);
}

}  // namespace ui::map_scale
