#include "ui/map/world_view/depth_fast/depth_fast.hpp"

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view::depth_fast {

uint8_t mode::from_env() {
    const auto v = platform::env_text("MORVEK_DEPTH_FAST");
    return fast::mode_from(v ? std::optional<std::string_view>(*v) : std::nullopt);
}

std::optional<Pass> Pass::begin(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                const ObjectLook& look) {
    // The general path alone stands things on bent ground and fades them near
    // the eye (first-person views, a trailer camera tune).
    if (camera.flat() || camera.view->fixed_eye || view_modes::first_person() || view_modes::trailer() ||
        camera.bent() || look.sun.on || PASS.slot() == PASS_FILL)
        return std::nullopt;
    auto core = fast::Core::start(tiles, art, camera, look, mode::MODE.slot());
    if (!core) return std::nullopt;
    Pass p;
    p.core = std::move(*core);
    p.area = AREA_OVERRIDE.slot().value_or(camera.area);
    p.product = ModelProduct(camera.view->view_proj(p.area));
    p.view = view_model(camera, p.area);
    p.stands.emplace(camera);
    p.fog_table = sprite_fog::STATE.slot().table();
    return p;
}

fast::Built Pass::build(uint32_t index, Vec2 foot) {
    const object_records::Rec* r = core.record(index);
    const Camera& c = core.camera;
    if (!r || c.flat()) return fast::Built::NotHandled;
    const float f = core.fade(*r);
    if (f <= 0) return fast::Built::Nothing;
    const Vec2 at = core.corner(*r);
    const SpriteFog fog = sprite_fog_in(fog_table, r->fog);
    if (fog.hidden) {
        ++hidden;
        return fast::Built::Nothing;
    }
    model = stands->next(foot);
    const shell::Rect picture{at.x, at.y, r->size.x * core.s, r->size.y * core.s};
    // A quad that cannot be formed (a corner behind the eye) is not culled.
    if (const auto q = picture_quad_under(product.of(model), area, picture);
        q && !overlaps_widened(*q, area, CULL_MARGIN))
        return fast::Built::Nothing;
    const auto [lod, raster] = sharp::pass_factors();
    core.quad(*r, at, f, fog.cell, lod * raster);
    return fast::Built::Quad;
}

void Pass::draw(shell::Gpu& gpu) {
    if (core.gathering && core.gather(model)) return;
    hand_over(gpu);
    gpu.set_model(view);
    push_cpu_model(gpu, model);
    core.draw(gpu);
    gpu.pop_cpu_model();
}

void Pass::hand_over(shell::Gpu& gpu) {
    if (!core.run || core.run->empty()) return;
    // Moved already: under the view's placement alone.
    gpu.set_model(view);
    gpu.push_cpu_model(shell::Mat4::identity());
    core.hand_over(gpu);
    gpu.pop_cpu_model();
}

void Pass::check(uint32_t index, std::span<const sharp::Mesh> pieces, std::span<const shell::Mat4> matrices,
                 Vec2 foot) {
    const fast::Built b = build(index, foot);
    if (b == fast::Built::NotHandled) return;
    ++core.compared;
    bool same = pieces.empty() && matrices.empty();
    if (b == fast::Built::Quad) {
        const auto& n = core.mesh.vertices.front().normal;
        if (n[2] != 0 || n[3] != 0) ++fogged;
        same = fast::same_as(pieces, core.mesh) && matrices.size() == 1 && matrices[0] == model;
    }
    if (same) return;
    core.differs("depth fast check: object " + std::to_string(index) + " differs (old pieces " +
                 std::to_string(pieces.size()) + ", matrices " + std::to_string(matrices.size()) + ", fast " +
                 std::to_string(core.mesh.vertices.size()) + ")");
}

void Pass::finish() {
    if (core.mode != fast::CHECK) return;
    core.tally();
    diag::log("depth fast check: " + std::to_string(core.compared) + " sprites, " + std::to_string(core.differ) +
              " differ, " + std::to_string(fogged) + " fogged, " + std::to_string(hidden) +
              " hidden by fog, fog table uploads " + std::to_string(sprite_fog::UPLOADS.slot()) + core.zoom_text());
}

}  // namespace ui::world_view::depth_fast
