#include "ui/kit/base/quality_preset/quality_preset.hpp"

#include <array>

#include "core/i18n/tr.hpp"

namespace ui::quality_preset {

namespace {

using daylight::LightMode;
using daylight::ShadowMode;

template <class E>
int n(E v) {
    return int(v);
}

int light_quality(const settings::Settings& s) {
    return s.map_light_quality ? n(*s.map_light_quality) : lights::AUTOMATIC;
}

// Live water, weather, living map and cloud shadows, which the presets
// switch together.
bool effects(const settings::Settings& s, bool on) {
    return s.map_live_water == on && s.map_weather == on && s.map_living == on && s.map_cloud_shadows == on;
}

}  // namespace

settings::Settings& set(settings::Settings& s, Preset p) {
    const int i = int(p);
    const bool rich = p == Preset::Medium || p == Preset::High;
    s.map_render_scale = p == Preset::Low ? 0.75f : 1.0f;
    if (!rich) s.map_light = LightMode::Off;
    else if (n(s.map_light) < 2) s.map_light = LightMode::GameClock;
    if (rich) s.map_light_quality = p == Preset::Medium ? lights::Quality::Medium : lights::Quality::High;
    s.map_shadows = rich ? ShadowMode::Sun : ShadowMode::Painted;
    s.map_live_water = rich;
    s.map_mist = mist::MistMode(std::array{0, 1, 1, 2}[i]);
    if (rich) {
        s.map_water_rate = p == Preset::Medium ? water::FrameRate::EveryOther : water::FrameRate::EveryFrame;
        s.map_water_quality = p == Preset::Medium ? water::Quality::Medium : water::Quality::High;
    }
    s.map_weather = rich;
    s.map_living = rich;
    s.map_anim = map_anim::Mode(std::array{0, 1, 1, 0}[i]);
    s.map_natural_ground = terrain::NaturalGround(std::array{0, 0, 1, 2}[i]);
    s.map_cloud_shadows = rich;
    s.map_decor = world_view::decor::DecorLevel(std::array{0, 0, 1, 2}[i]);
    if (p != Preset::Original) s.map_snowfall = p != Preset::Low;
    return s;
}

std::optional<Preset> current(const settings::Settings& s) {
    const bool sun = s.map_shadows == ShadowMode::Sun;
    if (s.map_render_scale == 1 && s.map_light == LightMode::Off) {
        if (!sun && n(s.map_mist) == 0 && effects(s, false) && n(s.map_anim) == 0 && n(s.map_natural_ground) == 0 &&
            n(s.map_decor) == 0)
            return Preset::Original;
        return std::nullopt;
    }
    if (s.map_light == LightMode::Off && s.map_render_scale == 0.75f) {
        if (!sun && n(s.map_mist) == 1 && effects(s, false) && n(s.map_anim) == 1 && n(s.map_natural_ground) == 0 &&
            n(s.map_decor) == 0 && !s.map_snowfall)
            return Preset::Low;
        return std::nullopt;
    }
    if (s.map_render_scale == 1 && s.map_light != LightMode::Off) {
        const int q = light_quality(s);
        if (sun && (q == 1 || q == lights::AUTOMATIC)) {
            if (n(s.map_mist) == 1 && n(s.map_water_rate) == 1 && n(s.map_water_quality) == 1 && n(s.map_anim) == 1 &&
                n(s.map_natural_ground) == 1 && n(s.map_decor) == 1 && effects(s, true) && s.map_snowfall)
                return Preset::Medium;
            return std::nullopt;
        }
        if (q == 0 && sun && n(s.map_mist) == 2 && n(s.map_water_rate) == 0 && n(s.map_water_quality) == 0 &&
            effects(s, true) && n(s.map_anim) == 0 && n(s.map_natural_ground) == 2 && n(s.map_decor) == 2 &&
            s.map_snowfall)
            return Preset::High;
    }
    return std::nullopt;
}

Preset next(const settings::Settings& s) {
    const auto c = current(s);
    if (!c || *c == Preset::High) return Preset::Original;
    return Preset(int(*c) + 1);
}

std::string label(std::optional<Preset> p) {
    if (!p) return std::string(i18n::tr("Custom settings"));
    switch (*p) {
        case Preset::Original: return std::string(i18n::tr("Original"));
        case Preset::Low: return std::string(i18n::tr("Low"));
        case Preset::Medium: return std::string(i18n::tr("Medium"));
        case Preset::High: return std::string(i18n::tr("High"));
    }
    return {};
}

std::optional<Preset> by_name(std::string_view name) {
    if (name == "original") return Preset::Original;
    if (name == "low") return Preset::Low;
    if (name == "medium") return Preset::Medium;
    if (name == "high") return Preset::High;
    return std::nullopt;
}

}  // namespace ui::quality_preset
