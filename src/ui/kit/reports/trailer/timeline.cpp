#include "ui/kit/reports/trailer/timeline.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ui::trailer {

double shot_time(uint64_t frame, uint32_t fps) { return double(frame) / double(std::max<uint32_t>(fps, 1)); }

view25::TrailerCam camera_request(const std::array<std::optional<float>, 16>& v) {
    // The keyframe key order: pitch fov dist bend flat radius width ahead
    // behind near yaw fit eye height horizon zoom.
    view25::TrailerCam c;
    if (v[0]) c.pitch = std::min(*v[0], 89.9f);
    c.fov = v[1].value_or(35.0f);
    c.dist = v[2];
    c.bend = v[3].value_or(c.bend);
    c.flat = v[4].value_or(c.flat);
    c.radius = v[5].value_or(c.radius);
    c.width = v[6].value_or(c.width);
    c.ahead = v[7].value_or(c.ahead);
    c.behind = v[8].value_or(c.behind);
    c.near = v[9].value_or(c.near);
    c.yaw = v[10];
    c.extra = v[11];
    c.eyes = v[12] && *v[12] >= 0.5f;
    c.fixed = v[13].value_or(c.fixed);
    c.down = v[14] && *v[14] >= 0.5f;
    return c;
}

float flat_zoom(std::optional<float> zoom) {
    const float z = zoom.value_or(1.0f);
    if (!std::isfinite(z)) return 1.0f;
    return std::clamp(z, 0.4f, 2.0f);
}

std::optional<size_t> next_due_action(const std::vector<::trailer::Action>& actions, uint64_t& next, double t) {
    if (next >= actions.size() || ::trailer::action_time(actions[next]) > t + 1e-9) return std::nullopt;
    return next++;
}

std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string cell_text(int32_t x, int32_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Map units a second at the home distance.
constexpr float FLY_SPEED = 6;

void fly_step(FlyCam& c, const FlyInput& in) {
    const float d = std::clamp(in.d, 0.0f, 0.1f);
    const float k = in.shift ? 4.0f : 1.0f;
    const float rad = c.yaw * 3.14159265f / 180.0f;
    const float s = std::sin(rad), co = std::cos(rad);
    float mx = 0, my = 0;
    if (in.w) mx -= s, my -= co;
    if (in.s) mx += s, my += co;
    if (in.dkey) mx += co, my -= s;
    if (in.a) mx -= co, my += s;
    const float v = k * FLY_SPEED * std::max(c.dist / 30.0f, 0.2f);
    c.x += d * v * mx;
    c.y += d * v * my;
    if (in.q) c.dist = std::min((1 + 1.5f * d) * c.dist, 400.0f);
    if (in.e) c.dist = std::max(c.dist / (1 + 1.5f * d), 2.0f);
    if (in.right) {
        c.yaw = std::fmod(c.yaw + 180.0f * in.dx, 360.0f);
        if (c.yaw < 0) c.yaw += 360.0f;
        c.pitch = std::clamp(c.pitch - 90.0f * in.dy, 5.0f, 89.9f);
    }
    if (in.wheel != 0) c.fov = std::clamp(c.fov - 2.0f * (in.wheel > 0 ? 1.0f : -1.0f), 5.0f, 120.0f);
}

view25::TrailerCam fly_request(const FlyCam& c) {
    view25::TrailerCam t;
    t.pitch = c.pitch;
    t.fov = c.fov;
    t.dist = c.dist;
    t.yaw = c.yaw;
    return t;
}

std::string fly_line(const FlyCam& c, double t) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "at %.2fs pitch=%.1f yaw=%.1f dist=%.1f fov=%.1f target=%.2f,%.2f", t,
                  double(c.pitch), double(c.yaw), double(c.dist), double(c.fov), double(c.x), double(c.y));
    return buf;
}

}  // namespace ui::trailer
