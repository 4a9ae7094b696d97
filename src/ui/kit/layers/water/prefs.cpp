#include "ui/kit/layers/water/prefs.hpp"

#include <cmath>

#include "core/platform/env.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"

namespace ui::water {

bool parse_live(std::string_view text) { return platform::trim(text) == "1"; }

std::optional<uint32_t> parse_every(std::string_view text) {
    const auto n = platform::parse_u32(platform::trim(text));
    if (!n || *n < 1 || *n > 3) return std::nullopt;
    return n;
}

std::optional<float> parse_scale(std::string_view text) {
    const auto s = platform::parse_float(platform::trim(text));
    if (!s || *s < 0.25f || *s > 1.0f) return std::nullopt;
    return s;
}

bool env_live() {
    static constinit local::Local<bool> ON{[] {
        const auto v = platform::env_text("MORVEK_LIVE_WATER");
        return v && parse_live(*v);
    }};
    return ON.slot();
}

std::optional<uint32_t> every_from_env() {
    const auto v = platform::env_text("MORVEK_WATER_EVERY");
    return v ? parse_every(*v) : std::nullopt;
}

std::optional<float> scale_from_env() {
    const auto v = platform::env_text("MORVEK_WATER_SCALE");
    if (!v) return std::nullopt;
    const auto s = parse_scale(*v);
    if (!s)
        platform::refuse_env("display", "MORVEK_WATER_SCALE",
                             "is not a scale from 0.25 to 1; using the water quality's scale");
    return s;
}

void follow(const settings::Settings& settings) {
    LIVE.slot() = settings.map_live_water || env_live();
    RATE.slot() = settings.map_water_rate;
    QUALITY.slot() = settings.map_water_quality;
}

void follow_staged() {
    LIVE.slot() = env_live();
    RATE.slot() = FrameRate::EveryFrame;
    QUALITY.slot() = Quality::High;
}

bool live_now() { return LIVE.slot() && map_anim::LEVEL.slot() > 0; }

uint32_t redraw_interval() {
    if (const auto n = ENV_EVERY.slot()) return *n;
    return uint32_t(RATE.slot()) + 1;
}

float picture_scale() {
    if (const auto s = ENV_SCALE.slot()) return *s;
    switch (QUALITY.slot()) {
        case Quality::Medium: return 0.75f;
        case Quality::Low: return 0.5f;
        case Quality::High: break;
    }
    return 1.0f;
}

}  // namespace ui::water
