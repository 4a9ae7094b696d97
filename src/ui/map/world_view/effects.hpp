// The map's screen effects at their places in the world drawing: the frame's
// animation clock, light and lights before the map; on the ground the
// shadows, the light pools and the ships' wakes; the day-and-night tint with
// the carried lights' glows over the drawn map, the lit windows, the holiday
// garlands, the cloud shadows and the weather.
#pragma once

#include <array>
#include <optional>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/water/wakes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/fog_draw.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The light of this frame, absent when the light is off.
inline constinit local::Local<std::optional<daylight::Light>> FRAME_LIGHT{
    [] { return std::optional<daylight::Light>(); }};

// The game clock's hour of the day.
float game_hour(const rules::playthrough::Game& game);
// Once a frame before the map: the animation clock at the camera's scale,
// the light and the night's lights.
void begin_effects(const rules::playthrough::Game& game, const Camera& camera, qm_art::QmArt* art = nullptr);
// The tint over the camera's viewport (screen pixels) when the frame has
// light, with the glows of the lights the figures carry.
void draw_daylight(const rules::playthrough::Game& game, const Camera& camera,
                   const std::optional<daylight::Light>& light);
// On the ground before the standing things: the sun's shadows, the point
// lights' shadows and pools, and the ships' wakes while live water runs.
void draw_ground_effects(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera);
// Over the drawn map: the lit windows at night.
void draw_night_windows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                        const Shade& shade);

// The ships' trails, by army index (the hero's under water::HERO_WAKE).
inline constinit local::Local<water::Wakes> WAKES{[] { return water::Wakes(); }};
// Records the moving ships' places and draws their fading puffs (flat drawing points).
void draw_wakes(const rules::playthrough::Game& game, double now, const Camera& camera);
// A wake puff of age a (seconds) at a camera scale: width, height and alpha; none when gone.
std::optional<std::array<float, 3>> wake_puff(double age, float scale);

// The holiday garlands' bulbs on the buildings in view, standing with them in the tilted views.
void draw_garlands(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera, const Shade& shade);
// Screen pixels to map points as a 3 x 3 matrix, row by row: the flat
// view's scale and offset (also on bent ground, drawn flat), or the ground
// homography of an unbent tilt, none when the view shows sky at a corner.
std::optional<std::array<float, 9>> screen_to_ground(const Camera& camera);
// The drifting cloud shadows over the drawn ground and objects (flat view and
// unbent tilts; the square layout only).
void draw_cloud_shadows(const rules::playthrough::Game& game, const Camera& camera);
// The weather layer over the flat view, an unbent tilt or bent ground (the
// square layout only, with art: the masks are the terrain layer's).
void draw_weather(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                  const std::optional<daylight::Light>& light);
// The day factor of heat shimmer: 0 before 7 h and after 19 h, 1 from 11 h to 16 h.
float sun_factor(float hour);
// The frame's light colour, white without light.
daylight::Rgb light_rgb();

}  // namespace ui::world_view
