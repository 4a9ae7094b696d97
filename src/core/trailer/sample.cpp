#include "core/trailer/sample.hpp"

#include <algorithm>
#include <cmath>

namespace trailer {

namespace {

// Where t lies between two times, in f32 and within [0, 1].
float position(double t, double a, double b) { return std::clamp(static_cast<float>((t - a) / (b - a)), 0.0f, 1.0f); }

}  // namespace

float ease(Ease e, float s) {
    switch (e) {
        case Ease::Linear: return s;
        case Ease::In: return s * s * s;
        case Ease::Out: {
            const float r = 1 - s;
            return 1 - r * r * r;
        }
        case Ease::InOut: break;
    }
    if (s < 0.5f) return 4 * s * s * s;
    const float r = 2 - 2 * s;
    return 1 - r * r * r / 2;
}

std::array<std::optional<float>, 16> sample_values(const std::vector<Keyframe>& keys, double t) {
    std::array<std::optional<float>, 16> out{};
    struct Point {
        double time;
        float value;
        Ease ease;
    };
    std::vector<Point> points;
    for (size_t k = 0; k < out.size(); ++k) {
        points.clear();
        for (const auto& key : keys)
            if (key.values[k]) points.push_back({key.time, *key.values[k], key.ease});
        if (points.empty()) continue;
        if (t <= points.front().time) {
            out[k] = points.front().value;
            continue;
        }
        if (t >= points.back().time) {
            out[k] = points.back().value;
            continue;
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[i + 1];
            if (!(a.time <= t && t < b.time)) continue;
            float d = b.value - a.value;
            if (CAMERA_KEYS[k] == "yaw") {
                // The short way round.
                d = std::fmod(d, 360.0f);
                if (d < 0) d += 360;
                if (d > 180) d -= 360;
            }
            out[k] = a.value + ease(b.ease, position(t, a.time, b.time)) * d;
            break;
        }
    }
    return out;
}

std::optional<TargetBlend> sample_target(const std::vector<Keyframe>& keys, double t) {
    std::vector<const Keyframe*> with;
    for (const auto& key : keys)
        if (key.target) with.push_back(&key);
    if (with.empty()) return std::nullopt;
    if (t <= with.front()->time) return TargetBlend{*with.front()->target, *with.front()->target, 0};
    if (t >= with.back()->time) return TargetBlend{*with.back()->target, *with.back()->target, 0};
    for (size_t i = 0; i + 1 < with.size(); ++i) {
        const Keyframe& a = *with[i];
        const Keyframe& b = *with[i + 1];
        if (a.time <= t && t < b.time)
            return TargetBlend{*a.target, *b.target, ease(b.ease, position(t, a.time, b.time))};
    }
    return std::nullopt;
}

std::optional<double> sample_hour(const std::vector<HourLine>& hours, double t) {
    if (hours.empty()) return std::nullopt;
    if (t <= hours.front().time) return hours.front().hour;
    if (t >= hours.back().time) return hours.back().hour;
    if (std::isnan(t)) return std::nullopt;
    auto next = std::upper_bound(hours.begin(), hours.end(), t, [](double v, const HourLine& h) { return v < h.time; });
    const HourLine& a = *(next - 1);
    const HourLine& b = *next;
    return a.hour + ease(Ease::InOut, position(t, a.time, b.time)) * (b.hour - a.hour);
}

}  // namespace trailer
