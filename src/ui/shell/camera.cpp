#include "ui/shell/camera.hpp"

#include <cmath>

#include "ui/shell/mat4_ops.hpp"

namespace ui::shell {

Vec4 Mat4::operator*(const Vec4& v) const { return mat_vec(*this, v); }

Mat4 Mat4::operator*(const Mat4& o) const { return mat_mat(*this, o); }

namespace {
// A zero or non-finite extent (a minimised window) counts as 1.
float nonzero(float v) { return (v != 0 && std::isfinite(v)) ? v : 1.0f; }

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalized(Vec3 v) {
    float l = std::sqrt(dot(v, v));
    if (!(l > 0)) return v;
    return {v.x / l, v.y / l, v.z / l};
}
}  // namespace

Camera2D Camera2D::from_rect(Rect area, RenderTargetId render_target) {
    float w = nonzero(area.w), h = nonzero(area.h);
    Camera2D c;
    c.target = {area.x + w / 2, area.y + h / 2};
    // Into a target y is not flipped on the way in: GL's bottom row is the
    // texture's first row, which is the picture's top row for us.
    c.zoom = {2 / w, render_target ? 2 / h : -2 / h};
    c.render_target = render_target;
    return c;
}

Mat4 Camera2D::matrix() const {
    const float a = rotation_deg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    Mat4 r;
    // clip = R(p - target) * zoom + offset
    r.m[0] = cs * zoom.x;
    r.m[1] = sn * zoom.y;
    r.m[4] = -sn * zoom.x;
    r.m[5] = cs * zoom.y;
    r.m[12] = -(cs * target.x - sn * target.y) * zoom.x + offset.x;
    r.m[13] = -(sn * target.x + cs * target.y) * zoom.y + offset.y;
    return r;
}

Mat4 Camera3D::matrix(float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    Mat4 p = orthographic ? ortho(-ortho_height * aspect / 2, ortho_height * aspect / 2, -ortho_height / 2,
                                  ortho_height / 2, near_plane, far_plane)
                          : perspective(fovy, aspect, near_plane, far_plane);
    Mat4 m = p * look_at(position, target, up);
    if (render_target) m = scale({1, -1, 1}) * m;
    return m;
}

Mat4 ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 m;
    m.m[0] = 2 / (r - l);
    m.m[5] = 2 / (t - b);
    m.m[10] = -2 / (f - n);
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    m.m[14] = -(f + n) / (f - n);
    return m;
}

Mat4 perspective(float fovy, float aspect, float n, float f) {
    const float t = 1 / std::tan(fovy / 2);
    Mat4 m;
    m.m = {};
    m.m[0] = t / aspect;
    m.m[5] = t;
    m.m[10] = (f + n) / (n - f);
    m.m[11] = -1;
    m.m[14] = 2 * f * n / (n - f);
    return m;
}

Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 f = normalized(sub(target, eye));
    const Vec3 s = normalized(cross(f, up));
    const Vec3 u = cross(s, f);
    Mat4 m;
    m.m[0] = s.x;
    m.m[4] = s.y;
    m.m[8] = s.z;
    m.m[1] = u.x;
    m.m[5] = u.y;
    m.m[9] = u.z;
    m.m[2] = -f.x;
    m.m[6] = -f.y;
    m.m[10] = -f.z;
    m.m[12] = -dot(s, eye);
    m.m[13] = -dot(u, eye);
    m.m[14] = dot(f, eye);
    return m;
}

Mat4 scale(Vec3 by) {
    Mat4 m;
    m.m[0] = by.x;
    m.m[5] = by.y;
    m.m[10] = by.z;
    return m;
}

}  // namespace ui::shell
