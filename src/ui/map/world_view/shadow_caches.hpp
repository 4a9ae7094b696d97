// The world map's sun shadows kept between frames: the baked layer of the
// static things' shadows (one target per sun cast, over the whole map, baked
// again only when the map, the sun's direction or the fog changes, the fog
// at most twice a second) and the figures' shadow targets, refilled every
// frame over the visible part of the map; and the point lights' shadows,
// cast anew every frame for the things in view.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/cast_shadows.hpp"

namespace ui::world_view {

struct ShadowLayer {
    std::optional<shell::RenderTarget> target;
    uint64_t key = 0;
};

struct ShadowMap {
    uint64_t gpu = 0;
    // The generation of the art the layers were baked from.
    uint64_t art = 0;
    uint64_t layer_key = 0;
    ShadowSpace space;
    uint64_t fog_stamp = 0;
    double last_bake = -std::numeric_limits<double>::infinity();
    std::array<ShadowLayer, 2> layers;
};
inline constinit local::Local<std::optional<ShadowMap>> SHADOW_MAP{[] { return std::optional<ShadowMap>(); }};

struct FigureShadows {
    uint64_t gpu = 0;
    std::vector<shell::RenderTarget> targets;
    ShadowSpace region;
    std::vector<Cast> casts;
};
inline constinit local::Local<std::optional<FigureShadows>> FIGURE_SHADOWS{
    [] { return std::optional<FigureShadows>(); }};

// Layers baked so far on this thread (the tests count rebakes).
inline constinit local::Local<uint64_t> BAKES{[] { return uint64_t(0); }};

// What the baked layer depends on: the map and its things, the space, and
// for a tilted unbent camera its pitch and yaw to the nearest 2 degrees.
uint64_t layer_key(const rules::playthrough::Game& game, const Camera& camera, const ShadowSpace& space);
// Bit 0 for a tilted unbent camera, with its pitch and yaw to the nearest 2 degrees.
Lean bake_lean(const Camera& camera);
// The figure shadows' region: the view with eight cells around it, inside the space.
std::optional<ShadowSpace> figure_region(const Camera& camera, const ShadowSpace& whole, int32_t width, int32_t height);

// Once a frame before the map (not while a cache is being filled).
void refresh_shadows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera, double now);
// The sun-shadow stage on the ground: the baked layers, then the figures'.
void draw_sun_shadows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera);
// The point lights' shadows of the things in view, on the ground.
void draw_light_shadows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                        const std::vector<LightRecord>& records);

}  // namespace ui::world_view
