// The tilted orbit view's fast path for plain map objects: each object's
// quad and standing model built straight from its record, culled, fogged and
// drawn under the model on the CPU model stack, in place of the general
// standing drawing. MORVEK_DEPTH_FAST "0" turns it off; "check" lets the
// general path draw and compares its pieces and pushed models with the fast
// ones.
#pragma once

#include <atomic>

#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/map/world_view/fast_pass.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view::depth_fast {

namespace mode {
uint8_t from_env();
inline constinit local::Local<uint8_t> MODE{[] { return from_env(); }};
}  // namespace mode

// While NOTING is set, every model matrix the general standing drawing
// pushes is noted in PUSHED.
inline std::atomic<bool> NOTING{false};
inline constinit local::Local<std::vector<shell::Mat4>> PUSHED{[] { return std::vector<shell::Mat4>(); }};

struct Pass {
    fast::Core core;
    // The tilt's view-projection for the area (times each model) and its placement on the
    // screen (the GPU model the standing quads are drawn under).
    ModelProduct product{shell::Mat4::identity()};
    shell::Mat4 view;
    Rect area{};
    shell::Mat4 model;
    // The standing models of the pass's camera.
    std::optional<StandingModels> stands;
    // The sprite fog table as the pass found it (the fog is synced before
    // the objects are drawn).
    std::optional<sprite_fog::Table> fog_table;
    uint32_t fogged = 0, hidden = 0;

    // None unless the camera is a tilted orbit camera outside the
    // first-person views, the pictures carry no sun shading and the pass is
    // not filling the bent view's flat picture.
    static std::optional<Pass> begin(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                     const ObjectLook& look);
    // The quad in the mesh and its model in `model` when it answers Quad.
    fast::Built build(uint32_t index, Vec2 foot);
    // Drawn under its model, or gathered moved by it.
    void draw(shell::Gpu& gpu);
    void hand_over(shell::Gpu& gpu);
    void check(uint32_t index, std::span<const sharp::Mesh> pieces, std::span<const shell::Mat4> matrices, Vec2 foot);
    void finish();
};

}  // namespace ui::world_view::depth_fast
