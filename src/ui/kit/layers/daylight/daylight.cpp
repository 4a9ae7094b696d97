#include "ui/kit/layers/daylight/daylight.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/platform/env.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::lights {

std::optional<Quality> parse(std::string_view text) {
    const std::string t = ::text::ascii::lower(platform::trim(text));
    if (t == "high") return Quality::High;
    if (t == "medium") return Quality::Medium;
    if (t == "low") return Quality::Low;
    return std::nullopt;
}

}  // namespace ui::lights

namespace ui::daylight {

namespace {

constexpr double TAU = 2 * std::numbers::pi;

float smooth(float x) { return x * x * (3 - 2 * x); }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float wrap24(float h) {
    float r = std::fmod(h, 24.0f);
    if (r < 0) r += 24;
    return r >= 24 ? 0 : r;
}

// s: -1 at midnight, 0 at 6 and 18 o'clock, 1 at noon.
float sun_sine(float h) { return float(std::sin((double(h) - 6) * TAU / 24)); }
float day_of(float s) { return smooth(clamp01((s + 0.3f) / 1.3f)); }
float glow_of(float s) {
    const float g = (s - 0.08f) / 0.2f;
    return 0.7f * std::exp(-g * g);
}

}  // namespace

std::optional<bool> parse_steady(std::string_view text) {
    const auto t = platform::trim(text);
    if (t == "1") return true;
    if (t == "0") return false;
    return std::nullopt;
}

std::optional<ShadowMode> parse_shadows(std::string_view text) {
    const auto t = platform::trim(text);
    if (t == "painted") return ShadowMode::Painted;
    if (t == "sun") return ShadowMode::Sun;
    return std::nullopt;
}

std::optional<float> parse_hour(std::string_view text) { return platform::parse_float(platform::trim(text)); }

bool steady_on() {
    const auto e = ENV_STEADY.slot();
    return e ? *e : STEADY.slot();
}

ShadowMode shadow_mode() {
    const auto e = ENV_SHADOWS.slot();
    return e ? *e : PREFS.slot().shadows;
}

lights::Quality light_quality() {
    const auto e = ENV_QUALITY.slot();
    return e ? *e : PREFS.slot().quality;
}

uint8_t env_light_quality() {
    const auto q = ENV_QUALITY.slot();
    return q ? uint8_t(*q) : lights::AUTOMATIC;
}

float luminance(Rgb c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

Rgb steady_rgb(Rgb c, float y) {
    const float l = luminance(c);
    if (l <= 1e-6f) return c;
    for (auto& v : c) v = clamp01(v * y / l);
    constexpr float W[3] = {0.2126f, 0.7152f, 0.0722f};
    for (int pass = 0; pass < 3; ++pass) {
        const float e = y - luminance(c);
        if (std::fabs(e) < 1e-7f) break;
        bool movable[3];
        float w = 0;
        for (int k = 0; k < 3; ++k) {
            movable[k] = e > 0 ? c[k] < 1 : c[k] > 0;
            if (movable[k]) w += W[k];
        }
        if (!(w > 0)) break;
        for (int k = 0; k < 3; ++k)
            if (movable[k]) c[k] += e / w;
        for (auto& v : c) v = clamp01(v);
    }
    for (auto& v : c) v = clamp01(v);
    return c;
}

Light lit(float hour) {
    const float s = sun_sine(hour), d = day_of(s), g = glow_of(s);
    Light l;
    l.rgb = {clamp01(0.5f + 0.5f * d), clamp01((0.58f + 0.42f * d) * (1 - 0.2f * g)),
             clamp01((0.82f + 0.18f * d) * (1 - 0.42f * g))};
    if (steady_on()) l.rgb = steady_rgb(l.rgb, 0.85f);
    l.night = 1 - smooth(clamp01((s + 0.15f) / 0.35f));
    return l;
}

std::optional<Light> frame_light(float game_hour, double wall_clock, float frame_time) {
    auto& last = LAST_HOUR.slot();
    float h;
    if (const auto forced = ENV_HOUR.slot()) {
        h = wrap24(*forced);
    } else {
        const Prefs& p = PREFS.slot();
        switch (p.mode) {
            case LightMode::Off: last.reset(); return std::nullopt;
            case LightMode::Cycle: {
                const double day = double(std::max(p.cycle_minutes, 1u)) * 60;
                double r = std::fmod(wall_clock / day * 24, 24.0);
                if (r < 0) r += 24;
                h = wrap24(float(r));
                break;
            }
            case LightMode::Fixed: h = float(p.hour % 24); break;
            case LightMode::GameClock: {
                const auto hold = HOLD.slot();
                const float target = hold ? *hold : game_hour;
                auto& eased = EASED_HOUR.slot();
                if (hold && SWEEP.slot()) {
                    h = wrap24(*hold);
                } else {
                    h = target;
                    if (eased) {
                        const float d = wrap24(target - *eased + 12) - 12;
                        if (std::fabs(d) > 1 && std::fabs(d) <= 6)
                            h = *eased + std::copysign(std::min(std::max(frame_time, 0.0f) * 24, std::fabs(d)), d);
                    }
                    h = wrap24(h);
                }
                eased = h;
                break;
            }
            default: last.reset(); return std::nullopt;
        }
    }
    last = h;
    return lit(h);
}

Rgb sky_rgb() {
    const auto h = LAST_HOUR.slot();
    if (!h) return {0.55f, 0.7f, 0.85f};
    const float s = sun_sine(*h), d = day_of(s), g = glow_of(s);
    Rgb base{0.45f + 0.1f * d, 0.52f + 0.18f * d, 0.7f + 0.15f * d};
    base[0] += (0.95f - base[0]) * g;
    base[1] += (0.7f - base[1]) * g;
    base[2] += (0.45f - base[2]) * g;
    if (steady_on()) base = steady_rgb(base, 0.67894f);
    return base;
}

std::optional<Casts> frame_casts() {
    const auto h = LAST_HOUR.slot();
    if (!h || shadow_mode() != ShadowMode::Sun) return std::nullopt;
    Casts c;
    const float hd = SWEEP.slot() ? *h : std::floor(*h);
    const double theta = (double(hd) - 6) * TAU / 24;
    const double elev = (12 + 28 * std::max(std::sin((double(hd) - 6) * std::numbers::pi / 12), 0.0)) *
                        std::numbers::pi / 180;
    c.sun_dir = {float(-std::cos(theta)), float(-std::sin(theta))};
    c.sun_len = std::clamp(float(1 / std::tan(elev)), 0.25f, 2.6f);
    const double th = (double(*h) - 6) * TAU / 24;
    c.sun_k = 0.9f * smooth(clamp01(float((std::sin(th) + 0.12) / 0.22)));
    c.moon_dir = {0.70710677f, -0.70710677f};
    c.moon_len = 1.4616958f;
    const float hp = *h < 12 ? *h + 24 : *h;
    const float dusk = clamp01(hp - 19), dawn = clamp01(hp - 29);
    c.moon_k = 0.15f * smooth(dusk) * (1 - smooth(dawn));
    return c;
}

std::optional<float> frame_shadow_k() {
    const auto h = LAST_HOUR.slot();
    if (!h) return std::nullopt;
    if (shadow_mode() == ShadowMode::Sun) return 0.0f;
    const float s = sun_sine(*h);
    const float a = smooth(clamp01((s + 0.5f) * 2)), b = smooth(clamp01((clamp01(s) - 0.3f) / 0.7f));
    return 0.55f + a * (0.6f - 0.15f * b);
}

void follow(const settings::Settings& s, float dp) {
    Prefs& p = PREFS.slot();
    p.cycle_minutes = s.map_light_cycle;
    p.hour = s.map_light_hour;
    p.mode = s.map_light;
    p.shadows = s.map_shadows;
    p.quality = s.map_light_quality ? *s.map_light_quality : dp > 0 ? lights::Quality::Medium : lights::Quality::High;
    STEADY.slot() = s.map_steady;
}

}  // namespace ui::daylight
