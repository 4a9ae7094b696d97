// The geometry of the tilted map: a perspective camera above the map plane
// (map point (x, y) is the 3D point (x, 0, y), height is y), turned by a yaw
// and tilted down by a pitch, over a ground that beyond a flat zone bends up
// like a bowl, down over a cylinder to a horizon, or down round a globe.
// Angles in degrees; matrices column-major into GL clip space; a viewport is
// (x, y, w, h) in screen pixels with y down.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/base/settings/tune.hpp"

namespace ui::view25 {

using shell::Mat4;
using shell::Rect;
using shell::Vec2;
using shell::Vec3;

inline constexpr float NO_HORIZON = std::numeric_limits<float>::infinity();

// The far-ground style the world view picks.
enum class FarGround : uint8_t { Up = 0, Down = 1, Globe = 2 };

struct Bend {
    // The eye the horizon was measured from (globe bends of with_horizon).
    std::optional<Vec3> eye;
    Vec2 centre;
    float yaw = 0;
    float flat = 0;
    float radius = 1;
    // Signed degrees: negative bends down, positive up.
    float angle = 0;
    // Ground distance from the centre beyond which ground is held at the horizon.
    float horizon = NO_HORIZON;
    bool globe = false;

    // Exact float comparison: a NaN never compares equal, so a broken bend is rebuilt.
    bool operator==(const Bend&) const = default;

    Bend with_horizon(Vec3 eye) const;
    float horizon_at(float x, float y) const;
    // The ground distance of (x, y) from the centre, the one held at the horizon.
    float reach(float x, float y) const;
    Vec3 point(float x, float y) const;
};

struct Ray {
    Vec3 origin;
    Vec3 dir;
};

struct TiltCamera {
    std::optional<Vec3> fixed_eye;
    std::optional<Bend> bend;
    Vec2 target;
    float distance = 10;
    float pitch = 60;
    float yaw = 0;
    float fov = 55;

    bool operator==(const TiltCamera&) const = default;

    Mat4 view_proj(Rect viewport) const;
    Vec3 eye() const;
    Ray ray(Rect viewport, float sx, float sy) const;
    // The flat map point whose bent image the ray under (sx, sy) meets first.
    std::optional<Vec2> pick(Rect viewport, float sx, float sy) const;
    Vec2 ground_of_screen(float a, float b) const;
    Vec2 screen_of_ground(float a, float b) const;
    Rect ground_footprint(Rect viewport, Rect area) const;
    // Whether the camera can be drawn and picked through: a non-empty viewport,
    // a field of view inside (0, 180) and finite numbers throughout.
    bool usable(Rect viewport) const;

    // Keeps the focus two thirds down the view's centre line at ppu pixels per
    // map unit. Inputs that would make the camera degenerate (empty viewport,
    // height, ppu or fov of 0, strength of 0 or less, a non-finite distance)
    // give the last good camera this thread made, or the default one.
    static TiltCamera first_person(Rect viewport, FarGround style, const CameraTune& tune, float fx, float fy,
                                   float ppu, float yaw);
};

// The last camera first_person made from sound inputs.
inline constinit local::Local<std::optional<TiltCamera>> LAST_GOOD{[] { return std::optional<TiltCamera>(); }};

// The march of pick stops here whatever the reach (a guard against huge reaches).
inline constexpr uint32_t MAX_MARCH_STEPS = 100000;

// MORVEK_VIEW_GLOBE_RADIUS, read once: a number above 0, else none.
std::optional<float> globe_radius();
std::optional<float> globe_radius_from(std::optional<std::string_view> text);

}  // namespace ui::view25
