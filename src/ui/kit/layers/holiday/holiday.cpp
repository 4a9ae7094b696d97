#include "ui/kit/layers/holiday/holiday.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "services/hub/holiday.hpp"
#include "services/hub/local_dir.hpp"
#include "services/remote_config/config.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/sound/audio/backend.hpp"

namespace ui::holiday {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool env_on_value(const char* value) { return value && trim(value) == "1"; }

bool env_on() { return ENV_ON.slot(); }

// The configuration's date rule, and a day the calendar has: today must be one.
std::optional<rules::marks::CivilDate> parse_date(std::string_view text) {
    const auto d = remote_config::parse_date(text);
    if (!d || d->year < -30000 || d->year > 30000) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(int(d->year)), std::chrono::month(d->month),
                                          std::chrono::day(d->day)};
    if (!ymd.ok()) return std::nullopt;
    return *d;
}

rules::marks::CivilDate today() {
    if (const char* v = std::getenv("MORVEK_TODAY")) {
        if (auto d = parse_date(v)) return *d;
        platform::refuse_env("holiday", "MORVEK_TODAY", "is not a date YYYY-MM-DD; using today's date");
    }
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return rules::marks::civil(std::max<int64_t>(secs, 0) / 86400);
}

bool on() { return ON.slot() && MOD_RUNNING.slot(); }
bool cheap() { return on() && CHEAP.slot(); }

void hook_audio() { audio::hear_holiday(on); }

void set_pref(bool wanted, bool cheap_look) {
    const bool before = on();
    ON.slot() = wanted || env_on();
    CHEAP.slot() = cheap_look;
    if (on() != before) ++GENERATION.slot();
}

void set_running_mod_of(const std::optional<std::string>& mod, const std::optional<std::string>& christmas_mod) {
    static const bool forced = [] {
        const char* v = std::getenv("MORVEK_SCENE_HOLIDAY_MOD");
        return v && std::string_view(v) == "1";
    }();
    const bool before = on();
    MOD_RUNNING.slot() = forced || (mod && christmas_mod && *mod == *christmas_mod);
    if (PLAYED.slot() != mod) {
        PLAYED.slot() = mod;
        ++GENERATION.slot();
    }
    if (on() != before) ++GENERATION.slot();
}

void set_running_mod(const std::optional<std::string>& mod) {
    std::optional<std::string> christmas;
    if (const auto dir = hub::local_dir())
        if (const auto catalog = hub::open_folder(*dir)->cached_catalog(); catalog && catalog->holiday)
            christmas = catalog->holiday->mod;
    set_running_mod_of(mod, christmas);
}

std::vector<GarlandLight> garland_points(std::span<const GarlandSegment> segments) {
    std::vector<GarlandLight> out;
    for (const GarlandSegment& g : segments) {
        if (g.kind >= 3) continue;
        size_t n = 0;
        const auto add = [&](int64_t x, int64_t y) {
            if (n >= MAX_SEGMENT_LIGHTS) return false;
            out.push_back({float(x), float(y), uint8_t(n % 4), uint8_t(n & 0xff)});
            ++n;
            return true;
        };
        // 64-bit steps: a box near the 32-bit limits must not wrap and loop.
        for (int64_t x = g.x0; x <= g.x1; x += 6)
            if (!add(x, g.y0)) break;
        std::vector<int64_t> ys;
        for (int64_t y = int64_t(g.y0) + 6; y < g.y1 && ys.size() < MAX_SEGMENT_LIGHTS; y += 6) ys.push_back(y);
        for (int64_t y : ys)
            if (!add(g.x1, y)) break;
        for (auto it = ys.rbegin(); it != ys.rend(); ++it)
            if (!add(g.x0, *it)) break;
    }
    return out;
}

std::vector<double> present_drop_times(double start, double duration) {
    std::vector<double> out;
    if (!std::isfinite(start) || !std::isfinite(duration)) return out;
    for (size_t i = 0;; ++i) {
        const double t = start + (double(i) + 0.5) * 1.5;
        if (!(t < start + duration)) break;
        out.push_back(t);
    }
    return out;
}

}  // namespace ui::holiday
