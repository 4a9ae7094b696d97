// The map view's controls: zoom in steps of 1.1 between the whole-map fit
// and 4, the tilted view's pitch and turn keys with the eased yaw, the
// compass of a turned view and the right-button drag of the map.
#pragma once

#include <optional>
#include <span>

#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

inline constexpr float MAX_ZOOM = 4.0f;

// min(area / map at zoom 1, 0.4), at least 0.01; 0.4 without a size.
float fit_zoom(const rules::playthrough::Game& game, Rect area);

struct ZoomInput {
    float fit = 0.4f;
    float home = 1.0f;
    bool locked = false;
    bool whole_map = false;  // MORVEK_MAP_FIT or the benchmark's fit
    float wheel = 0;         // wheel and pinch, 0 while input is blocked or held
    bool in = false, out = false, reset = false;
};
// Steps the view's zoom_step and sets its zoom.
void apply_zoom(MapView& view, const ZoomInput& in);
// The lowest and highest step of home x 1.1^n within [fit, 4]; none without limits.
std::optional<std::pair<int32_t, int32_t>> zoom_steps(float fit, float home);

// Auto-turn toward the hero's heading and the easing of the yaw.
void turn_and_ease(const rules::playthrough::Game& game, const MapView& view, int64_t elapsed_ms);
// Page Up and Down tilt, Q and E (and turn gestures) turn.
void tilt_and_turn_keys(bool dialog_open, int32_t turn_count);
// The yaw one easing step moves to.
float eased_yaw(float yaw, float target, float seconds, bool auto_turn);
// The manual-turn flag (set by turns, cleared when a walk begins).
inline bool MANUAL_TURN = false;
inline bool WAS_WALKING = false;

struct Compass {
    Rect square;
    bool hovered = false;
};
// The compass of a turned tilted view beside the game bar, clear of what
// the minimap covers (`avoid`), or none when no spot is free.
std::optional<Compass> place_compass(const Camera& camera, std::span<const Rect> avoid, float screen_w, float screen_h);
void draw_compass(const Compass& compass, const Camera& camera);

// The right-button drag, a press on the map followed to its release: past
// 4 pixels it moves the view with the hand; a release that never moved
// answers true (a right click on the map).
bool right_drag(const rules::playthrough::Game& game, MapView& view, const Camera& camera, bool over_interface,
                bool blocked);

}  // namespace ui::world_view
