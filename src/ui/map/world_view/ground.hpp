// Putting the map's flat 2D drawings into the camera's view: unchanged in
// the flat view, laid on the ground plane in a tilted one, and in a bent one
// drawn first into a picture of the whole ground that is then laid on the
// bent sheet, before a second pass lets standing things draw.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/local/local.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::world_view {

// 0 plain, 1 filling the bent view's ground picture, 2 over the bent sheet.
inline constexpr uint8_t PASS_PLAIN = 0, PASS_FILL = 1, PASS_SHEET = 2;
// What lies under the map where no ground is drawn.
inline constexpr shell::Color PLAIN_BACKGROUND{0.06f, 0.08f, 0.11f, 1};
inline constinit local::Local<uint8_t> PASS{[] { return uint8_t(0); }};
// The real camera's area while in_view runs a tilted view.
inline constinit local::Local<std::optional<Rect>> AREA_OVERRIDE{[] { return std::optional<Rect>(); }};

using Drawing = std::function<void(const Camera&)>;

// Runs a 2D ground drawing by the current pass: direct, on the ground plane or skipped.
void ground(const Camera& camera, const std::function<void()>& drawing);
// The camera the drawings of a tilted view are made with: the whole ground
// as its flat picture, from the ground's corner.
Camera ground_camera(const Camera& camera);
// Runs the drawing once (flat, tilted) or twice (bent).
void in_view(const Camera& camera, const Drawing& drawing);
// Runs a drawing of standing sprites once under the camera's view: as the
// second pass over the bent sheet when the ground is bent (and no cache is
// being filled), else as the tilted view's one pass.
void in_view_sprites(const Camera& camera, const Drawing& drawing);

// The ground picture's side lengths of the bent pass (multiples of 64, at least 64).
std::pair<uint32_t, uint32_t> bent_picture_size(const Camera& camera, float factor);

}  // namespace ui::world_view
