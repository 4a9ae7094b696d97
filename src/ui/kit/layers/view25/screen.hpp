// What the tilted camera gives the screen: the direction of map north, the
// screen-to-ground homography of full-screen shaders, and the model matrices
// that stand a flat picture upright facing the camera.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "ui/kit/layers/view25/camera.hpp"

namespace ui::view25 {

// The screen direction of decreasing map y; none when behind the camera.
std::optional<Vec2> north_on_screen(const TiltCamera& camera, Rect viewport);

// Nine floats row by row (the last 1): a screen pixel (u, v) maps to the map
// point ((h0 u + h1 v + h2) / (h6 u + h7 v + 1), (h3 u + h4 v + h5) / (...)).
// None when a viewport corner misses the ground or the system is singular.
std::optional<std::array<float, 9>> ground_homography(const TiltCamera& camera, Rect viewport);

// The billboards of one scale, lean and yaw: what they share made once.
struct Billboards {
    float ppu = 1, k = 1, grow = 0, sa = 0, ca = 1, sb = 0, cb = 1;
    // The turn and scale; the foot's column is filled for each.
    Mat4 m1;
    // The last one `next` made, and whether its first three columns serve
    // the next.
    Mat4 last;
    bool made = false;

    static Billboards of(float ppu, float lean, float yaw, float scale);
    // The 3D point of a foot under an origin, in map pixels.
    Vec3 foot_at(Vec2 origin, Vec2 foot) const;
    // The billboard standing at f on the foot, grown about the centre.
    Mat4 at(Vec3 f, Vec2 foot, Vec2 centre) const;
    // The same, the columns the last one shares kept from it.
    Mat4 next(Vec3 f, Vec2 foot, Vec2 centre);

private:
    std::pair<Mat4, Mat4> parts(Vec3 f, Vec2 foot, Vec2 centre) const;
};

}  // namespace ui::view25
