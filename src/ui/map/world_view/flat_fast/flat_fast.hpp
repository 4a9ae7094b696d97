// The flat view's fast path for plain map objects: each object's quad built
// straight from its record, in place of the atlas lookup and the sized sharp
// draw of the general path. MORVEK_FLAT_FAST "0" turns it off; "check" lets
// the general path draw and compares what it drew with the fast quad.
#pragma once

#include "ui/map/world_view/fast_pass.hpp"

namespace ui::world_view::flat_fast {

namespace mode {
uint8_t from_env();
inline constinit local::Local<uint8_t> MODE{[] { return from_env(); }};
}  // namespace mode

struct Pass {
    fast::Core core;
    // The pass's sprite visibility, level-of-detail scale and raster factor.
    float visibility = 1, lod = 1, raster = 1;

    // None unless the camera is flat, the pictures carry no sun shading, no
    // sprite fog cell is set and the art has its atlas.
    static std::optional<Pass> begin(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                     const ObjectLook& look);
    fast::Built build(uint32_t index);
    void check(uint32_t index, std::span<const sharp::Mesh> pieces);
    // The check mode's summary line.
    void finish();
};

}  // namespace ui::world_view::flat_fast
