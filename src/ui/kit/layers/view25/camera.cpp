#include "ui/kit/layers/view25/camera.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "core/platform/env.hpp"
#include "ui/kit/base/memo/trig.hpp"

namespace ui::view25 {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180.0f;

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::pair<float, float> sc(float degrees) { return memo::sin_cos_degrees(degrees); }

// The bent forward coordinate, height and slope at ground distance g.
struct Arc {
    float a = 0, h = 0, slope = 0;
};

Arc arc(const Bend& b, float g) {
    if (g <= b.flat) return {g, 0, 0};
    const float r = b.radius, u = std::fabs(b.angle) * DEG, sigma = b.angle < 0 ? -1.0f : 1.0f;
    const float th = (g - b.flat) / r;
    if (th <= u) return {b.flat + r * std::sin(th), sigma * r * (1 - std::cos(th)), th};
    return {b.flat + r * std::sin(u) + r * (th - u) * std::cos(u),
            sigma * (r * (1 - std::cos(u)) + r * (th - u) * std::sin(u)), u};
}

// The tangent horizon of a globe seen from the eye along the unit direction.
float globe_horizon(const Bend& b, Vec3 eye, Vec2 dir) {
    const float r = b.radius, u = std::fabs(b.angle) * DEG;
    const float yp = (eye.x - b.centre.x) * dir.x + (eye.z - b.centre.y) * dir.y - b.flat;
    const float xp = eye.y + r;
    const float t = std::sqrt(xp * xp + yp * yp);
    const float alpha = t <= r ? u : std::atan2(yp, xp) + std::acos(r / t);
    return b.flat + r * std::clamp(alpha, 0.0f, u);
}

// A general 4x4 inverse in double (the ray needs it precise far out).
std::optional<std::array<double, 16>> inverse(const Mat4& mat) {
    std::array<double, 16> m, inv;
    for (int i = 0; i < 16; ++i) m[size_t(i)] = mat.m[size_t(i)];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return std::nullopt;
    for (double& v : inv) v /= det;
    return inv;
}

Vec3 unproject(const std::array<double, 16>& inv, double x, double y, double z) {
    double o[4];
    for (int r = 0; r < 4; ++r)
        o[r] = inv[size_t(0 * 4 + r)] * x + inv[size_t(1 * 4 + r)] * y + inv[size_t(2 * 4 + r)] * z +
               inv[size_t(3 * 4 + r)];
    return {float(o[0] / o[3]), float(o[1] / o[3]), float(o[2] / o[3])};
}

// Steps of 0.1 up to `reach` (the last one shortened), then 40 bisections
// between the last point above and the first one not above.
template <class Above>
std::optional<float> march(float reach, Above&& above) {
    float prev = 0;
    for (uint32_t k = 1; k <= MAX_MARCH_STEPS; ++k) {
        const float t = std::min(float(k) * 0.1f, reach);
        if (!above(t)) {
            float lo = prev, hi = t;
            for (int i = 0; i < 40; ++i) {
                const float mid = (lo + hi) * 0.5f;
                if (above(mid)) lo = mid;
                else hi = mid;
            }
            return (lo + hi) * 0.5f;
        }
        if (t >= reach) return std::nullopt;
        prev = t;
    }
    return std::nullopt;
}

}  // namespace

// ---- Bend ----

float Bend::horizon_at(float x, float y) const {
    if (!globe) return horizon;
    if (!eye) return NO_HORIZON;
    Vec2 dir{x - centre.x, y - centre.y};
    const float sq = dir.x * dir.x + dir.y * dir.y;
    if (sq > 1e-12f) {
        const float l = std::sqrt(sq);
        dir = {dir.x / l, dir.y / l};
    } else {
        const auto [sy, cy] = sc(yaw);
        dir = {-sy, -cy};
    }
    return globe_horizon(*this, *eye, dir);
}

Bend Bend::with_horizon(Vec3 e) const {
    const auto [sy, cy] = sc(yaw);
    if (globe) {
        Bend b = *this;
        b.eye = e;
        b.horizon = globe_horizon(*this, e, {-sy, -cy});
        return b;
    }
    if (!(angle < 0)) return *this;
    const float forward = (e.x - centre.x) * -sy + (e.z - centre.y) * -cy;
    auto faces = [&](float d) {
        const Arc a = arc(*this, d);
        return std::cos(a.slope) * (e.y - a.h) + std::sin(a.slope) * (forward - a.a) > 0;
    };
    const float step = radius / 16;
    if (!(step > 0) || !std::isfinite(step)) return *this;
    float last = flat;
    for (float d = flat; d < flat + 4000; d += step) {
        if (faces(d)) {
            last = d;
            continue;
        }
        float lo = last, hi = d;
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            if (faces(mid)) lo = mid;
            else hi = mid;
        }
        Bend b = *this;
        b.horizon = (lo + hi) * 0.5f;
        return b;
    }
    return *this;
}

float Bend::reach(float x, float y) const {
    const float ex = x - centre.x, ey = y - centre.y;
    if (globe) return std::sqrt(ex * ex + ey * ey);
    const auto [sy, cy] = sc(yaw);
    return -(ex * sy + ey * cy);
}

Vec3 Bend::point(float x, float y) const {
    const auto [sy, cy] = sc(yaw);
    const float ex = x - centre.x, ey = y - centre.y;
    if (!globe) {
        float g = -(ex * sy + ey * cy);
        const float l = ex * cy - ey * sy;
        g = std::min(g, horizon);
        const Arc a = arc(*this, g);
        return {centre.x - a.a * sy + l * cy, a.h, centre.y - a.a * cy - l * sy};
    }
    const float d = std::sqrt(ex * ex + ey * ey);
    const Vec2 dir = d > 1e-9f ? Vec2{ex / d, ey / d} : Vec2{-sy, -cy};
    const float g = std::min(d, horizon_at(x, y));
    const Arc a = arc(*this, g);
    return {centre.x + dir.x * a.a, a.h, centre.y + dir.y * a.a};
}

// ---- TiltCamera ----

bool TiltCamera::usable(Rect vp) const {
    if (!(vp.w > 0) || !(vp.h > 0) || !std::isfinite(vp.w) || !std::isfinite(vp.h)) return false;
    if (!(fov > 0) || !(fov < 180)) return false;
    if (!std::isfinite(distance) || !std::isfinite(pitch) || !std::isfinite(yaw) || !finite(target)) return false;
    if (fixed_eye && !finite(*fixed_eye)) return false;
    if (!fixed_eye && !(distance > 0)) return false;
    if (bend && (!(bend->radius > 0) || !std::isfinite(bend->radius) || !finite(bend->centre) ||
                 std::isnan(bend->horizon) || !std::isfinite(bend->flat)))
        return false;
    return true;
}

Vec3 TiltCamera::eye() const {
    if (fixed_eye) return *fixed_eye;
    const auto [sp, cp] = sc(pitch);
    const auto [sy, cy] = sc(yaw);
    return {target.x + distance * cp * sy, distance * sp, target.y + distance * cp * cy};
}

Mat4 TiltCamera::view_proj(Rect vp) const {
    const float aspect = vp.w / vp.h;
    const float f = 1 / std::tan(fov * DEG / 2);
    const auto [sp, cp] = sc(pitch);
    const auto [sy, cy] = sc(yaw);
    Vec3 e, look;
    float near_plane;
    if (fixed_eye) {
        e = *fixed_eye;
        look = sub(e, {cp * sy, sp, cp * cy});
        near_plane = 0.05f;
    } else {
        e = eye();
        look = {target.x, 0, target.y};
        near_plane = distance * 0.01f;
    }
    const float far_plane = (distance + 240) * 4;
    const Vec3 fwd = normalized(sub(look, e));
    const Vec3 s = normalized(cross(fwd, {0, 1, 0}));
    const Vec3 t = cross(s, fwd);
    Mat4 view;
    view.m = {s.x, t.x, -fwd.x, 0, s.y, t.y, -fwd.y, 0, s.z, t.z, -fwd.z, 0, -dot(s, e), -dot(t, e), dot(fwd, e), 1};
    Mat4 proj;
    proj.m = {f / aspect,
              0,
              0,
              0,
              0,
              f,
              0,
              0,
              0,
              0,
              (near_plane + far_plane) / (near_plane - far_plane),
              -1,
              0,
              0,
              2 * near_plane * far_plane / (near_plane - far_plane),
              0};
    return proj * view;
}

Ray TiltCamera::ray(Rect vp, float sx, float sy) const {
    const double nx = double(sx - vp.x) / vp.w * 2 - 1;
    const double ny = 1 - double(sy - vp.y) / vp.h * 2;
    const auto inv = inverse(view_proj(vp));
    if (!inv) return {eye(), {0, 0, 0}};
    const Vec3 n = unproject(*inv, nx, ny, -1), f = unproject(*inv, nx, ny, 1);
    return {n, normalized(sub(f, n))};
}

std::optional<Vec2> TiltCamera::pick(Rect vp, float screen_x, float screen_y) const {
    if (!usable(vp)) return std::nullopt;
    const Ray r = ray(vp, screen_x, screen_y);
    const Vec3 o = r.origin, v = r.dir;
    if (!finite(o) || !finite(v) || dot(v, v) == 0) return std::nullopt;
    if (!bend) {
        if (v.y >= -1e-6f) return std::nullopt;
        const float t = -o.y / v.y;
        if (t < 0) return std::nullopt;
        return Vec2{o.x + v.x * t, o.z + v.z * t};
    }
    const Bend& b = *bend;
    const Vec2 c = b.centre;
    const Vec2 p{o.x - c.x, o.z - c.y};
    float reach = (distance + 240) * 4;
    const float r_ = b.radius, u = std::fabs(b.angle) * DEG;

    if (b.globe) {
        const float ro = b.flat + r_;
        auto surface = [&](float d) {
            if (d <= b.flat) return 0.0f;
            const float q = std::min((d - b.flat) / r_, 1.0f);
            return -r_ * (1 - std::sqrt(1 - q * q));
        };
        const float g2 = v.x * v.x + v.z * v.z;
        const float cc = p.x * p.x + p.y * p.y - ro * ro;
        if (g2 <= 1e-12f) {
            if (cc > 0) return std::nullopt;
        } else {
            const float w = 2 * (v.x * p.x + v.z * p.y);
            const float disc = w * w - 4 * g2 * cc;
            if (disc < 0) return std::nullopt;
            reach = std::min((std::sqrt(disc) - w) / (2 * g2), reach);
        }
        if (!(reach > 0)) return std::nullopt;
        auto above = [&](float t) {
            const float qx = p.x + v.x * t, qy = p.y + v.z * t;
            const float d = std::sqrt(qx * qx + qy * qy);
            return d > ro || o.y + v.y * t > surface(d);
        };
        if (!above(0)) return std::nullopt;
        const auto hit = march(reach, above);
        if (!hit) return std::nullopt;
        const float qx = p.x + v.x * *hit, qy = p.y + v.z * *hit;
        const float d = std::sqrt(qx * qx + qy * qy);
        const float g = d <= b.flat ? d : b.flat + r_ * std::asin(std::min((d - b.flat) / r_, 1.0f));
        if (g > b.horizon_at(c.x + qx, c.y + qy)) return std::nullopt;
        if (d <= 1e-9f) return c;
        return Vec2{c.x + qx * g / d, c.y + qy * g / d};
    }

    const auto [sy, cy] = sc(b.yaw);
    const float w = -(v.x * sy + v.z * cy);
    if (w <= 1e-6f) return std::nullopt;
    const float a0 = -(p.x * sy + p.y * cy);
    const float ar = std::isfinite(b.horizon) ? arc(b, b.horizon).a : distance + 240;
    const float reach_u = std::min((ar - a0) / w, reach);
    if (!(reach_u > 0)) return std::nullopt;
    const float sin_u = std::sin(u), cos_u = std::max(std::cos(u), 1e-6f);
    auto ground_of = [&](float a) {
        if (a <= b.flat + r_ * sin_u) return b.flat + r_ * std::asin(std::clamp((a - b.flat) / r_, -1.0f, 1.0f));
        return b.flat + r_ * u + (a - b.flat - r_ * sin_u) / cos_u;
    };
    auto surface = [&](float a) { return a <= b.flat ? 0.0f : arc(b, ground_of(a)).h; };
    auto above = [&](float t) { return o.y + v.y * t > surface(a0 + w * t); };
    if (!above(0)) return std::nullopt;
    const auto hit = march(reach_u, above);
    if (!hit) return std::nullopt;
    const float a_hit = a0 + w * *hit;
    const float g = a_hit <= b.flat ? a_hit : ground_of(a_hit);
    if (g > b.horizon) return std::nullopt;
    const float l = cy * (p.x + v.x * *hit) - sy * (p.y + v.z * *hit);
    return Vec2{c.x - g * sy + l * cy, c.y - g * cy - l * sy};
}

Vec2 TiltCamera::ground_of_screen(float a, float b) const {
    const auto [sy, cy] = sc(yaw);
    return {a * cy + b * sy, b * cy - a * sy};
}

Vec2 TiltCamera::screen_of_ground(float a, float b) const {
    const auto [sy, cy] = sc(yaw);
    return {a * cy - b * sy, b * cy + a * sy};
}

Rect TiltCamera::ground_footprint(Rect vp, Rect area) const {
    auto clamp_near = [&](Vec2 q) {
        const float dx = q.x - target.x, dy = q.y - target.y, sq = dx * dx + dy * dy;
        if (sq > 57600) {
            const float k = 240 / std::sqrt(sq);
            return Vec2{target.x + dx * k, target.y + dy * k};
        }
        return q;
    };
    auto box = [](const Vec2* pts, size_t n) {
        float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
        for (size_t i = 1; i < n; ++i) {
            x0 = std::min(x0, pts[i].x), y0 = std::min(y0, pts[i].y);
            x1 = std::max(x1, pts[i].x), y1 = std::max(y1, pts[i].y);
        }
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    if (!bend) {
        const Vec2 corners[4] = {
            {area.x, area.y}, {area.x + area.w, area.y}, {area.x + area.w, area.y + area.h}, {area.x, area.y + area.h}};
        Vec2 pts[4];
        for (int i = 0; i < 4; ++i) {
            if (auto hit = pick(vp, corners[i].x, corners[i].y)) {
                pts[i] = clamp_near(*hit);
                continue;
            }
            const Ray r = ray(vp, corners[i].x, corners[i].y);
            const float l = std::sqrt(r.dir.x * r.dir.x + r.dir.z * r.dir.z);
            pts[i] = l > 0 && std::isfinite(l) ? Vec2{target.x + 240 * r.dir.x / l, target.y + 240 * r.dir.z / l}
                                               : target;
        }
        return box(pts, 4);
    }
    if (bend->globe) {
        float reach = NO_HORIZON;
        if (bend->eye) {
            reach = 0;
            for (int i = 0; i < 64; ++i) {
                const float a = float(i) * 2 * PI / 64;
                reach = std::max(reach, bend->horizon_at(bend->centre.x + std::cos(a), bend->centre.y + std::sin(a)));
            }
        }
        const float half = std::min(reach, 240.0f);
        return {bend->centre.x - half, bend->centre.y - half, 2 * half, 2 * half};
    }
    Vec2 hits[36];
    size_t n = 0;
    auto probe = [&](float x, float y) {
        if (auto hit = pick(vp, x, y)) hits[n++] = clamp_near(*hit);
    };
    for (int i = 0; i <= 8; ++i) probe(area.x + area.w * float(i) / 8, area.y);
    for (int i = 0; i <= 8; ++i) probe(area.x + area.w, area.y + area.h * float(i) / 8);
    for (int i = 0; i <= 8; ++i) probe(area.x + area.w * (1 - float(i) / 8), area.y + area.h);
    for (int i = 0; i <= 8; ++i) probe(area.x, area.y + area.h * (1 - float(i) / 8));
    if (n == 0) return {target.x, target.y, 0, 0};
    return box(hits, n);
}

TiltCamera TiltCamera::first_person(Rect vp, FarGround style, const CameraTune& tune, float fx, float fy, float ppu,
                                    float yaw) {
    auto last = [] { return LAST_GOOD.slot().value_or(TiltCamera{}); };
    const bool sound_inputs = vp.w > 0 && vp.h > 0 && std::isfinite(vp.w) && std::isfinite(vp.h) && tune.height > 0 &&
                              std::isfinite(tune.height) && tune.fov > 0 && tune.fov < 180 && tune.strength > 0 &&
                              std::isfinite(tune.strength) && std::isfinite(tune.pitch) && std::isfinite(tune.flat) &&
                              ppu > 0 && std::isfinite(ppu) && std::isfinite(fx) && std::isfinite(fy) &&
                              std::isfinite(yaw);
    if (!sound_inputs) return last();
    const float half = tune.fov * DEG / 2;
    const float a2 = std::atan(std::tan(half) / 3);
    const float p = tune.pitch * DEG;
    const float sp = std::sin(p), cp = std::cos(p), tpa = std::tan(p + a2);
    const float distance = tune.height * (vp.h / 2) / (ppu * std::tan(half)) / (sp * sp + sp * cp / tpa);
    const float shift = distance * cp - distance * sp / tpa;
    const auto [sy, cy] = sc(yaw);
    TiltCamera cam;
    cam.target = {fx - shift * sy, fy - shift * cy};
    cam.distance = distance;
    cam.pitch = tune.pitch;
    cam.fov = tune.fov;
    cam.yaw = yaw;
    if (!(distance > 0) || !std::isfinite(distance) || !finite(cam.target)) return last();

    Bend b;
    b.yaw = yaw;
    b.flat = std::max(tune.flat, 0.0f);
    switch (style) {
        case FarGround::Up:
            b.centre = cam.target;
            b.radius = std::max(24 / tune.strength, 0.01f);
            b.angle = 78;
            break;
        case FarGround::Down:
            b.centre = cam.target;
            b.radius = std::max(60 / tune.strength, 0.01f);
            b.angle = -60;
            b = b.with_horizon(cam.eye());
            break;
        case FarGround::Globe:
            b.centre = {fx, fy};
            b.radius = std::max(globe_radius().value_or(40.0f) / tune.strength, 0.01f);
            b.angle = -89;
            b.globe = true;
            b = b.with_horizon(cam.eye());
            break;
    }
    cam.bend = b;
    LAST_GOOD.slot() = cam;
    return cam;
}

std::optional<float> globe_radius_from(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const auto v = platform::parse_float(platform::trim(*text));
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

std::optional<float> globe_radius() {
    static const std::optional<float> RADIUS = [] {
        const auto text = platform::env_text("MORVEK_VIEW_GLOBE_RADIUS");
        return globe_radius_from(text ? std::optional<std::string_view>(*text) : std::nullopt);
    }();
    return RADIUS;
}

}  // namespace ui::view25
