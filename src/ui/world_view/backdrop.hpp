// The map behind windows and battles: the world map as last seen, without
// its interface, slightly darkened. Behind a battle it is kept in a picture
// redrawn only when a key of everything it shows changes.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/shell/gpu.hpp"
#include "ui/world_view/camera.hpp"

namespace rules::game {
class Game;
}
namespace ui::assets {
class Assets;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The picture a battle screen keeps of the map behind it.
struct BackdropCache {
    std::optional<shell::RenderTarget> picture;
    bool held = false;
    std::optional<uint64_t> key;
    // Drawings of the map into the picture, for tests.
    uint64_t redraws = 0;
};

struct BackdropFrame {
    Camera camera;
    double now = 0;
};

// The last world-map camera (zoom 1 at the hero before any map frame).
BackdropFrame backdrop_frame(const rules::game::Game& game);
// The map layers at that camera and a black veil at 0.2.
void backdrop_world(const rules::game::Game& game, qm_art::QmArt* art);
// A hash of everything the battle backdrop shows; the hour is not in it.
uint64_t battle_backdrop_key(const rules::game::Game& game);
void battle_backdrop(const rules::game::Game& game, const assets::Assets& assets, BackdropCache& cache);

}  // namespace ui::world_view
