// One frame of the world map: game time passes, the player's input becomes
// commands, the game's events become notices, dialogs and shows, the camera
// moves, and the map is drawn with the game bar and the toasts over it.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/map/world_view/next.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The clocks a scripted frame runs on (tests): now in seconds and the frame time.
struct ClockOverride {
    double now = 0;
    float frame_time = 1.0f / 60;
};
inline constinit local::Local<std::optional<ClockOverride>> CLOCK_OVERRIDE{
    [] { return std::optional<ClockOverride>(); }};
// The real seconds handed to the last tick (none when no time passed).
inline constinit local::Local<std::optional<float>> LAST_TICK{[] { return std::optional<float>(); }};

// The entry while the world map is the screen: photo mode or the frame
// driver, then the idle decision for the frame pacer.
MapResult frame(rules::playthrough::Game& game, qm_art::QmArt* art, MapView& view, std::optional<std::string>& notice,
                std::deque<dialog::Dialog>& dialogs, bool test_play);

MapResult world_frame(rules::playthrough::Game& game, qm_art::QmArt* art, MapView& view,
                      std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs);

// The interface clock and the frame time the map runs on (the override's in tests).
double map_now();
float map_frame_time();

// The frame time clamped for the view clock: 0 to 1/30 s.
float view_step(float frame_time);

}  // namespace ui::world_view
