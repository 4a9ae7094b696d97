#include "ui/kit/reports/settings_follow/settings_follow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/platform/env.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/terrain/follow.hpp"
#include "ui/kit/layers/water/prefs.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/shell.hpp"

namespace ui::settings_follow {

namespace {

using display::env_float;
using display::trimmed_env;
using display::refuse_env;

float positive_or_zero(std::optional<float> v) { return v && std::isfinite(*v) && *v > 0 ? *v : 0.0f; }

// A positive number, else 0; anything else than a number above 0 (or an
// explicit 0) is said.
float positive_env(const char* name, std::string_view zero_means) {
    auto raw = trimmed_env(name);
    if (!raw) return 0.0f;
    const auto v = platform::parse_float(platform::trim(*raw));
    if (v && std::isfinite(*v) && *v >= 0) return positive_or_zero(v);
    refuse_env(name, "is not a number from 0 up; " + std::string(zero_means));
    return 0.0f;
}

float text_size_of(float v) {
    if (std::fabs(v - 1.5f) <= 0.001f) return 1.5f;
    if (std::fabs(v - 1.25f) <= 0.001f) return 1.25f;
    return 1.0f;
}

// The decorations' switch and density from MORVEK_DECOR and
// MORVEK_DECOR_DENSITY over the setting (none without a settings record).
void publish_decor(std::optional<world_view::decor::DecorLevel> level) {
    using world_view::decor::DecorLevel;
    view_modes::decor::ON = display::env_switch("MORVEK_DECOR").value_or(level && *level != DecorLevel::Off);
    const float d = display::env_density().value_or(level && *level == DecorLevel::Few ? 0.6f : 1.0f);
    view_modes::decor::DENSITY = std::clamp(d, 0.0f, 3.0f);
}

// The weather and the daylight of a staged screenshot, each over the
// setting only when its variable is set.
void map_light_from_env() {
    const auto w = trimmed_env("MORVEK_WEATHER");
    weather::ON.slot() = w == "1";
    if (w && *w != "1" && *w != "0") refuse_env("MORVEK_WEATHER", "is not 0 or 1; the weather is off");
    daylight::Prefs& p = daylight::PREFS.slot();
    if (const auto m = trimmed_env("MORVEK_LIGHT_MODE")) {
        const std::string mode = ::text::ascii::lower(*m);
        p.mode = mode == "game"    ? daylight::LightMode::GameClock
                 : mode == "cycle" ? daylight::LightMode::Cycle
                                   : daylight::LightMode::Off;
        if (mode != "game" && mode != "cycle" && mode != "off")
            refuse_env("MORVEK_LIGHT_MODE", "is not game, cycle or off; the map's light is off");
    }
    if (const auto c = trimmed_env("MORVEK_LIGHT_CYCLE")) {
        const auto minutes = platform::parse_u32(*c);
        if (!minutes) refuse_env("MORVEK_LIGHT_CYCLE", "is not a whole number of minutes; the day lasts 24 minutes");
        p.cycle_minutes = minutes.value_or(24);
        p.hour = 18;
        p.quality = lights::Quality::High;
        p.shadows = daylight::ShadowMode::Painted;
    }
}

// The display values of a staged screenshot, from the environment.
void from_env() {
    using namespace display;
    SCALE = positive_env("MORVEK_UI_SCALE", "the scale is automatic (0)");
    auto ts = env_float("MORVEK_TEXT_SIZE");
    TEXT_SIZE = ts ? text_size_of(*ts) : 1.0f;
    if (trimmed_env("MORVEK_TEXT_SIZE") && (!ts || std::fabs(TEXT_SIZE - *ts) > 0.001f))
        refuse_env("MORVEK_TEXT_SIZE", "is not 1, 1.25 or 1.5; the text size is 1");
    LARGE_WINDOWS = trimmed_env("MORVEK_LARGE_WINDOWS") == "1";
    auto bar = trimmed_env("MORVEK_BAR_SIZE");
    BAR_SIZE = bar == "normal" ? BarSize::Normal : bar == "medium" ? BarSize::Medium : BarSize::Large;
    if (bar && *bar != "normal" && *bar != "medium" && *bar != "large")
        refuse_env("MORVEK_BAR_SIZE", "is not normal, medium or large; the bar is large");
    DP = positive_env("MORVEK_DP", "the desktop layout is used (0)");
    const float keyboard = positive_env("MORVEK_KEYBOARD", "no on-screen keyboard is shown (0)");
    KEYBOARD_CLOSED = KEYBOARD > 0 && keyboard <= 0;
    KEYBOARD = keyboard;
    // Read with the other staged values, so a bad one is said at once.
    (void)safe_area();
    if (const auto z = env_float("MORVEK_MAP_ZOOM")) {
        view_modes::HOME_ZOOM = std::isfinite(*z) ? std::clamp(*z, 0.4f, 2.0f) : 1.0f;
        view_modes::ZOOM_LOCKED = true;
    }
    view_modes::EXTEND_EDGE = trimmed_env("MORVEK_MAP_EDGE") == "1";
    publish_decor(std::nullopt);
    // A staged shot's map effects are its variables' alone, off when unset.
    mist::MODE.slot() = mist::env_mode().value_or(mist::MistMode::Off);
    cloud_shadow::ON = cloud_shadow::env_on().value_or(false);
    living::LIVING.slot() = living::env_on();
    map_light_from_env();
}

// The frame size of a trailer recorded with the phone layout.
std::optional<std::pair<uint32_t, uint32_t>> phone_trailer() {
    const trailer::Config* c = trailer::shot_run();
    if (!c || !c->shot()->layout_phone) return std::nullopt;
    return std::pair{c->width, c->height};
}

}  // namespace

void follow_effects(const settings::Settings& settings) {
    const auto mist_env = mist::env_mode();
    mist::MODE.slot() = mist_env ? *mist_env : settings.map_mist;
    map_anim::PREF = settings.map_anim;
    daylight::follow(settings, display::DP);
    weather::ON.slot() = settings.map_weather;
    const auto clouds = cloud_shadow::env_on();
    cloud_shadow::ON = clouds ? *clouds : settings.map_cloud_shadows;
    living::LIVING.slot() = settings.map_living || living::env_on();
}

void follow_settings(const settings::Settings& settings) {
    using namespace display;
    unit_drag::CONTROLS.slot() = settings.formation_controls;
    const auto font = qm_font::from_env();
    qm_font::MODE.slot() = font ? *font : settings.font;
    if (snapshot::size()) {
        from_env();
        terrain::follow_ground_staged();
        water::follow_staged();
        return;
    }
    for (const char* name :
         {"MORVEK_UI_SCALE", "MORVEK_TEXT_SIZE", "MORVEK_BAR_SIZE", "MORVEK_LARGE_WINDOWS", "MORVEK_DP",
          "MORVEK_KEYBOARD", "MORVEK_WEATHER", "MORVEK_LIGHT_MODE", "MORVEK_LIGHT_CYCLE"})
        if (std::getenv(name))
            refuse_env(name, "is read only with MORVEK_SIZE (scripted screenshots); the settings are used");
    if (!DP_READ.exchange(true)) DP = 1;
    SCALE = settings.ui_scale;
    if (auto size = phone_trailer()) {
        const float dp = std::min(float(size->first), float(size->second)) / 393.0f;
        DP = std::isfinite(dp) && dp > 0 ? dp : 0;
        TEXT_SIZE = 1.25f;
        LARGE_WINDOWS = true;
    } else {
        TEXT_SIZE = settings.text_size;
        LARGE_WINDOWS = settings.large_windows;
    }
    BAR_SIZE = settings.bottom_bar_size;
    // A flat trailer shot sets the zoom itself, frame by frame.
    const trailer::Config* shot = trailer::shot_run();
    if (!shot || !shot->shot()->view_flat) {
        view_modes::HOME_ZOOM = std::isfinite(settings.map_zoom) ? std::clamp(settings.map_zoom, 0.4f, 2.0f) : 1.0f;
        view_modes::ZOOM_LOCKED = settings.zoom_locked;
    }
    // A trailer shot's edge switch holds over the setting.
    if (!shot) view_modes::EXTEND_EDGE = settings.map_extended;
    follow_effects(settings);
    publish_decor(settings.map_decor);
    terrain::follow_ground(settings);
    water::follow(settings);
    DisplayMode wanted = settings.display;
    if (wanted == DisplayMode::Borderless && DP > 0) wanted = DisplayMode::Fullscreen;
    apply_mode(clock::now(), wanted, [](bool full) {
        if (shell::Shell* s = shell::active())
            s->set_window_mode(full ? shell::WindowMode::Fullscreen : shell::WindowMode::Windowed);
    });
}

}  // namespace ui::settings_follow
