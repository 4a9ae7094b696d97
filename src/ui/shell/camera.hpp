// Camera matrices: a 2D camera (a target point, a zoom and an offset in clip
// space) and a 3D camera (eye, target, up, perspective or orthographic), each
// optionally drawing into a render target. Cameras into a target (from_rect,
// and every Camera3D) keep y down there too, so the target's texture holds its
// rows top-down like an uploaded picture and draws back upright.
#pragma once

#include <cstdint>

#include "ui/shell/geometry.hpp"

namespace ui::shell {

// 0 is the screen.
using RenderTargetId = uint32_t;

struct Camera2D {
    // The world point shown at `offset` (clip space, 0,0 = the centre).
    Vec2 target;
    // Clip units per world unit; (2/w, -2/h) maps a w x h area with y down on
    // the screen, (2/w, 2/h) into a render target.
    Vec2 zoom{1, 1};
    Vec2 offset;
    float rotation_deg = 0;
    RenderTargetId render_target = 0;

    // Shows the world rectangle `area` over the whole screen or target, y down.
    // A zero-sized area counts as 1 x 1 so the matrix never holds inf or NaN.
    static Camera2D from_rect(Rect area, RenderTargetId render_target = 0);

    Mat4 matrix() const;
};

struct Camera3D {
    Vec3 position{0, -10, 0};
    Vec3 target;
    Vec3 up{0, 0, 1};
    // Vertical field of view in radians, for the perspective projection.
    float fovy = 0.7853982f;
    bool orthographic = false;
    // Height of the view for the orthographic projection.
    float ortho_height = 10;
    float near_plane = 0.01f;
    float far_plane = 10000;
    RenderTargetId render_target = 0;

    // `aspect` is the target's width / height; 0 or NaN counts as 1.
    Mat4 matrix(float aspect) const;
};

Mat4 ortho(float left, float right, float bottom, float top, float near_plane, float far_plane);
Mat4 perspective(float fovy, float aspect, float near_plane, float far_plane);
Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up);
Mat4 scale(Vec3 by);

}  // namespace ui::shell
