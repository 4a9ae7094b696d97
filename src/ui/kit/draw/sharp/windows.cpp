#include "ui/kit/draw/sharp/windows.hpp"

#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

namespace ui::sharp {

Garland garland_at(double t) {
    if (!std::isfinite(t)) t = 0;
    const double n = std::floor(t / 8);
    const auto mode = uint8_t(std::fmod(std::fmod(n, 5.0) + 5, 5.0));
    const double s = std::clamp((t - 8 * n - 7.7) / 0.3, 0.0, 1.0);
    return {mode, uint8_t((mode + 1) % 5), float(s * s * (3 - 2 * s))};
}

void windows_pass(shell::TextureId mask, std::optional<Garland> garland, float night,
                  const std::function<void()>& draw) {
    frame_probe::batch_break();
    shell::Gpu* g = gpu();
    const std::optional<shell::MaterialId> m = g ? windows_material(*g) : std::nullopt;
    if (!m) {
        draw();
        return;
    }
    shell::Gpu& gp = *g;
    // What is still queued was drawn before the pass: it keeps the material's old uniforms.
    gp.flush();
    gp.set_texture(*m, "BuildingMask", mask);
    gp.set_texture(*m, "FogVis", sprite_fog::texture(gp));
    gp.set_uniform(*m, "Night", night);
    gp.set_uniform(*m, "Clock", float(clock::now()));
    gp.set_uniform(*m, "Garland", garland ? 1.0f : 0.0f);
    gp.set_uniform(*m, "GarMode", garland ? float(garland->mode) : 0.0f);
    gp.set_uniform(*m, "GarNext", garland ? float(garland->next) : 0.0f);
    gp.set_uniform(*m, "GarFade", garland ? garland->fade : 0.0f);
    gp.set_material(*m);
    push_blend(m);
    struct Leave {
        shell::Gpu& gpu;
        ~Leave() {
            pop_blend();
            leave_blend(gpu);
            gpu.set_material(0);
        }
    } leave{gp};
    draw();
}

}  // namespace ui::sharp
