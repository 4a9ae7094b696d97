// The map behind windows and battles: the world map as last seen, without
// its interface, slightly darkened. Behind a battle it is kept in a picture
// redrawn only when a key of everything it shows changes.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/next.hpp"

namespace rules::playthrough {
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
    // The light of the hour, none when the light is off.
    std::optional<daylight::Light> light;
    float shadow_k = 0;
    double now = 0;
};

// The last world-map camera (zoom 1 at the hero before any map frame), lit
// for the hour now; the frame's light is published for the drawings after it.
BackdropFrame backdrop_frame(const rules::playthrough::Game& game);
// The map layers at that camera and a black veil at 0.2, drawn at the map's
// render scale.
void backdrop_world(const rules::playthrough::Game& game, qm_art::QmArt* art);
// The backdrop behind the still screens, unpanned: the frozen picture of the
// map while its key holds, else the map drawn and frozen anew.
// `hidden` (screen units) is a rectangle an opaque surface of the frame
// covers later: the frozen picture leaves it out, and the frame either covers
// it or draws it with cover_hidden_backdrop.
void still_backdrop(const rules::playthrough::Game& game, qm_art::QmArt* art,
                    std::optional<shell::Rect> hidden = std::nullopt);
// Draws what still_backdrop left out this frame, once; nothing when it left
// nothing out.
void cover_hidden_backdrop();
// The frame covers what still_backdrop left out: nothing to draw for it.
void hidden_backdrop_covered();
// The key the frozen picture is kept under: the battle key, the scale, the
// settings' look, the clock, the hero's figure and the locations.
uint64_t freeze_key(const rules::playthrough::Game& game);
// The map and the game bar behind a window that stands for the bar command
// `command`: the bar's click is the next screen (the window's own command and
// any other go back to the map), none to stay.
MapResult window_backdrop(rules::playthrough::Game& game, qm_art::QmArt* art, uint8_t command,
                          std::optional<shell::Rect> hidden = std::nullopt);
// A hash of everything the battle backdrop shows; the hour is not in it.
uint64_t battle_backdrop_key(const rules::playthrough::Game& game);
void battle_backdrop(const rules::playthrough::Game& game, const assets::Assets& assets, BackdropCache& cache);

}  // namespace ui::world_view
