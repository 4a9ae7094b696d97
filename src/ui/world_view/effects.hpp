// The map's screen effects at their places in the world drawing: the frame's
// animation clock and light before the map, the day-and-night tint over the
// drawn map, and the fog drawn as mist.
#pragma once

#include <optional>

#include "local/local.hpp"
#include "rules/game/game.hpp"
#include "ui/daylight/daylight.hpp"
#include "ui/world_view/camera.hpp"

namespace ui::world_view {

// The light of this frame, absent when the light is off.
inline constinit local::Local<std::optional<daylight::Light>> FRAME_LIGHT{
    [] { return std::optional<daylight::Light>(); }};

// The game clock's hour of the day.
float game_hour(const rules::game::Game& game);
// Once a frame before the map: the animation clock at the camera's scale and the light.
void begin_effects(const rules::game::Game& game, const Camera& camera);
// The tint over `viewport` (screen pixels) when the frame has light.
void draw_daylight(const shell::Rect& viewport, const std::optional<daylight::Light>& light);
// Screen pixels to map points as a 3 x 3 matrix, row by row: the flat
// view's scale and offset, or the ground plane of an unbent tilt; none for a
// bent ground.
std::optional<std::array<float, 9>> screen_to_ground(const Camera& camera);
// The drifting cloud shadows over the drawn ground and objects (flat view and unbent tilts).
void draw_cloud_shadows(const rules::game::Game& game, const Camera& camera);
// The weather layer over the flat view or an unbent tilt (the square layout only).
void draw_weather(const rules::game::Game& game, const Camera& camera, const std::optional<daylight::Light>& light);
// The day factor of heat shimmer: 0 before 7 h and after 19 h, 1 from 11 h to 16 h.
float sun_factor(float hour);
// The frame's light colour, white without light.
daylight::Rgb light_rgb();

}  // namespace ui::world_view
