#include "ui/map/world_view/flat_fast/flat_fast.hpp"

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"

namespace ui::world_view::flat_fast {

uint8_t mode::from_env() {
    const auto v = platform::env_text("MORVEK_FLAT_FAST");
    return fast::mode_from(v ? std::optional<std::string_view>(*v) : std::nullopt);
}

std::optional<Pass> Pass::begin(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                const ObjectLook& look) {
    if (!camera.flat() || look.sun.on || !(sharp::FOG_CELL.slot() == shell::Vec2{})) return std::nullopt;
    auto core = fast::Core::start(tiles, art, camera, look, mode::MODE.slot());
    if (!core) return std::nullopt;
    Pass p{std::move(*core)};
    p.lod = sharp::PERSPECTIVE.slot();
    p.raster = sharp::RASTER.slot();
    return p;
}

fast::Built Pass::build(uint32_t index) {
    const object_records::Rec* r = core.record(index);
    if (!r) return fast::Built::NotHandled;
    const float f = core.fade(*r);
    if (f <= 0) return fast::Built::Nothing;
    core.quad(*r, core.corner(*r), f < 1 ? f : visibility, {}, lod * raster);
    return fast::Built::Quad;
}

void Pass::check(uint32_t index, std::span<const sharp::Mesh> pieces) {
    const fast::Built b = build(index);
    if (b == fast::Built::NotHandled) return;
    ++core.compared;
    const bool same = b == fast::Built::Nothing ? pieces.empty() : fast::same_as(pieces, core.mesh);
    if (same) return;
    core.differs("flat fast check: object " + std::to_string(index) + " differs (old pieces " +
                 std::to_string(pieces.size()) + ", fast " + std::to_string(core.mesh.vertices.size()) + ")");
}

void Pass::finish() {
    if (core.mode != fast::CHECK) return;
    core.tally();
    diag::log("flat fast check: " + std::to_string(core.compared) + " sprites, " + std::to_string(core.differ) +
              " differ" + core.zoom_text());
}

}  // namespace ui::world_view::flat_fast
