// Pictures the world view keeps per thread on the GPU that made them. The
// program draws on one GPU for its whole run; tests open a window or a
// recording shell per fixture, where an id kept from an earlier one names
// another texture or none. Each map fixture drops them when it starts.
#pragma once

#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/textures/textures.hpp"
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
}

}  // namespace morvek_test
