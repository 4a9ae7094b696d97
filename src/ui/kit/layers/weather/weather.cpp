#include "ui/kit/layers/weather/weather.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/platform/env.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"

namespace ui::weather {

namespace {

constexpr uint64_t G = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    return z;
}

float smooth(float x) { return x * x * (3 - 2 * x); }

// Snow, swamp, heat, ash and lowland values of a code.
std::array<uint8_t, 5> values_of(uint8_t code) {
    switch (code) {
        case 3:
        case 11: return {0, 0, 128, 255, 0};
        case 5:
        case 6:
        case 7: return {0, 0, 0, 0, 255};
        case 8:
        case 9: return {0, 255, 0, 0, 0};
        case 10:
        case 13: return {0, 0, 255, 0, 0};
        case 14:
        case 15: return {255, 0, 0, 0, 0};
        default: return {0, 0, 0, 0, 0};
    }
}

}  // namespace

Masks mask_texels(std::span<const uint8_t> codes, bool holiday_snow) {
    Masks m;
    m.weather.resize(codes.size() * 4);
    m.lowland.resize(codes.size() * 4);
    for (size_t i = 0; i < codes.size(); ++i) {
        auto v = values_of(codes[i]);
        if (holiday_snow && codes[i] >= 3 && codes[i] <= 15) v[0] = 255;
        m.weather[4 * i] = v[0], m.weather[4 * i + 1] = v[1], m.weather[4 * i + 2] = v[2], m.weather[4 * i + 3] = v[3];
        m.lowland[4 * i] = v[4], m.lowland[4 * i + 3] = 255;
    }
    return m;
}

std::array<std::optional<Box>, 5> mask_boxes(const Masks& m, uint32_t width) {
    std::array<std::optional<Box>, 5> out;
    if (width == 0) return out;
    const size_t n = std::min(m.weather.size(), m.lowland.size()) / 4;
    for (size_t i = 0; i < n; ++i) {
        const auto x = int32_t(i % width), y = int32_t(i / width);
        const uint8_t v[5] = {m.weather[4 * i], m.weather[4 * i + 1], m.weather[4 * i + 2], m.weather[4 * i + 3],
                              m.lowland[4 * i]};
        for (size_t k = 0; k < 5; ++k) {
            if (v[k] <= 1) continue;
            auto& b = out[k];
            if (!b) b = Box{x, y, x + 1, y + 1};
            b->x0 = std::min(b->x0, x), b->y0 = std::min(b->y0, y);
            b->x1 = std::max(b->x1, x + 1), b->y1 = std::max(b->y1, y + 1);
        }
    }
    return out;
}

uint64_t map_seed(uint32_t w, uint32_t h, std::span<const uint8_t> codes) {
    uint64_t x = 0xcbf29ce484222325ull;
    auto byte = [&](uint8_t b) { x = (x ^ b) * 0x100000001b3ull; };
    for (int k = 0; k < 4; ++k) byte(uint8_t(w >> (8 * k)));
    for (int k = 0; k < 4; ++k) byte(uint8_t(h >> (8 * k)));
    for (uint8_t c : codes) byte(c);
    return x;
}

std::optional<int64_t> parse_day(std::string_view text) {
    const auto t = platform::trim(text);
    if (t.empty()) return std::nullopt;
    std::string_view digits = t;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') negative = digits[0] == '-', digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t v = 0;
    const std::string signed_text = (negative ? "-" : "") + std::string(digits);
    const auto r = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), v);
    if (r.ec != std::errc() || r.ptr != signed_text.data() + signed_text.size()) return std::nullopt;
    return v;
}

std::optional<int64_t> env_day() {
    static const std::optional<int64_t> day = []() -> std::optional<int64_t> {
        const auto v = platform::env_text("MORVEK_WEATHER_DAY");
        return v ? parse_day(*v) : std::nullopt;
    }();
    return day;
}

float Schedule::day_level(uint64_t n, uint8_t kind) const {
    if (fixed_day) n = uint64_t(*fixed_day);
    const uint64_t a = mix(n + G), b = mix(uint64_t(kind) + 0x9E3779B9DE377C15ull);
    uint64_t c = a ^ b;
    c = c ^ (c >> 31) ^ seed;
    const uint64_t g = mix(c + G);
    const double u = double(g >> 40) / 16777216.0;
    if (kind >= CHANCE.size() || !(u < CHANCE[kind])) return 0;
    const uint64_t g2 = mix((g ^ (g >> 31) ^ 0xBEEFull) + G);
    const double v = double(g2 >> 40) / 16777216.0;
    return v < 0.4 ? 1.0f : 0.5f;
}

float Schedule::level(uint8_t kind, double t) const {
    if (!std::isfinite(t)) t = 0;
    const double d = std::floor(t), f = t - d;
    const auto day = uint64_t(int64_t(d));
    if (f >= 1.0 / 48 && f <= 47.0 / 48) return day_level(day, kind);
    float prev, next;
    double e;
    if (f < 1.0 / 48) {
        prev = day_level(day - 1, kind), next = day_level(day, kind);
        e = (f + 1.0 / 48) * 24;
    } else {
        prev = day_level(day, kind), next = day_level(day + 1, kind);
        e = (f - 1 + 1.0 / 48) * 24;
    }
    return prev + smooth(float(std::clamp(e, 0.0, 1.0))) * (next - prev);
}

std::optional<Levels> frame_levels(const Schedule& s, double days, double now) {
    const bool holiday = holiday::ON.slot() && holiday::MOD_RUNNING.slot();
    auto& shown = SHOWN.slot();
    if (!ON.slot() && !(holiday && holiday::SNOWFALL.slot())) {
        shown.reset();
        return std::nullopt;
    }
    Levels target;
    for (uint8_t k = 0; k < 5; ++k) target.v[k] = s.level(k, days);
    if (holiday) target.v = {std::max(target.v[SNOW], 0.6f), 0, 0, 0, 0};
    if (holiday && !holiday::SNOWFALL.slot()) target.v[SNOW] = 0;
    Levels out = target;
    if (shown) {
        const double e = std::clamp(now - shown->at, 0.0, 1.0);
        const float k = float(1 - std::exp(-e / 0.8));
        for (size_t i = 0; i < 5; ++i) {
            float v = shown->levels.v[i] + (target.v[i] - shown->levels.v[i]) * k;
            if (std::fabs(v - target.v[i]) <= 0.001f) v = target.v[i];
            out.v[i] = v;
        }
    }
    shown = Shown{out, now};
    if (std::none_of(out.v.begin(), out.v.end(), [](float v) { return v > 0.001f; })) return std::nullopt;
    return out;
}

}  // namespace ui::weather
