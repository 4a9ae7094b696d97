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
// The drifting cloud shadows over the drawn ground and objects (flat view).
void draw_cloud_shadows(const rules::game::Game& game, const Camera& camera);
// The weather layer over the flat view (the square layout only).
void draw_weather(const rules::game::Game& game, const Camera& camera, const std::optional<daylight::Light>& light);
// The day factor of heat shimmer: 0 before 7 h and after 19 h, 1 from 11 h to 16 h.
float sun_factor(float hour);
// The frame's light colour, white without light.
daylight::Rgb light_rgb();

}  // namespace ui::world_view
