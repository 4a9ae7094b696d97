// Pictures the world view keeps per thread on the GPU that made them. The
// program draws on one GPU for its whole run; tests open a window or a
// recording shell per fixture, where an id kept from an earlier one names
// another texture or none. Each map fixture drops them when it starts, and
// the glyph atlas too: it packs in drawing order, and a tilted label's edge
// shows where its glyph lies, so an earlier test's letters would move it.
#pragma once

#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/map/world_view/lights.hpp"

namespace morvek_test {

inline void forget_gpu_pictures() {
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::minimap::MINI_TEX.slot() = {};
    // Measured on the ground picture: the mist and the map's edge take it.
    ui::mist::GROUND_LUMA.slot().reset();
    ui::minimap::SHOWN_FOG.slot() = {};
    ui::textures::SIZES.slot() = {};
    ui::world_view::GLOW_TEX.slot().reset();
    ui::script_font::with_chain([](ui::script_font::Chain& c) { c.forget_cached(); });
}

}  // namespace morvek_test
