#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"

#include "ui/kit/layers/world_view/view_modes.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/input/input.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/layers/terrain/follow.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/water/prefs.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/layers/world_view/view_modes.hpp"

namespace ui::display {

namespace {

std::optional<std::string> trimmed_env(const char* name) {
    auto v = platform::env_text(name);
    if (!v) return std::nullopt;
    return std::string(platform::trim(*v));
}

std::optional<float> read_float(std::string_view s) { return platform::parse_float(platform::trim(s)); }

std::optional<float> env_float(const char* name) {
    auto v = trimmed_env(name);
    if (!v) return std::nullopt;
    return read_float(*v);
}

float positive_or_zero(std::optional<float> v) { return v && std::isfinite(*v) && *v > 0 ? *v : 0.0f; }

// A set value that is not taken is said once a run, with what is used.
void refused(const char* name, const std::string& text) { platform::refuse_env("display", name, text); }

// A positive number, else 0; anything else than a number above 0 (or an
// explicit 0) is said.
float positive_env(const char* name, std::string_view zero_means) {
    auto raw = trimmed_env(name);
    if (!raw) return 0.0f;
    const auto v = read_float(*raw);
    if (v && std::isfinite(*v) && *v >= 0) return positive_or_zero(v);
    refused(name, "is not a number from 0 up; " + std::string(zero_means));
    return 0.0f;
}

float text_size_of(float v) {
    if (std::fabs(v - 1.5f) <= 0.001f) return 1.5f;
    if (std::fabs(v - 1.25f) <= 0.001f) return 1.25f;
    return 1.0f;
}

// The display values of a staged screenshot, from the environment.
// The decorations' switch and density from MORVEK_DECOR and
// MORVEK_DECOR_DENSITY over the setting (none without a settings record).
void publish_decor(std::optional<world_view::decor::DecorLevel> level) {
    using world_view::decor::DecorLevel;
    world_view::decor::ON = env_switch("MORVEK_DECOR").value_or(level && *level != DecorLevel::Off);
    const float d = env_density().value_or(level && *level == DecorLevel::Few ? 0.6f : 1.0f);
    world_view::decor::DENSITY = std::clamp(d, 0.0f, 3.0f);
}

// The weather and the daylight of a staged screenshot, each over the
// setting only when its variable is set.
void map_light_from_env() {
    const auto w = trimmed_env("MORVEK_WEATHER");
    weather::ON.slot() = w == "1";
    if (w && *w != "1" && *w != "0") refused("MORVEK_WEATHER", "is not 0 or 1; the weather is off");
    daylight::Prefs& p = daylight::PREFS.slot();
    if (const auto m = trimmed_env("MORVEK_LIGHT_MODE")) {
        const std::string mode = ::text::ascii::lower(*m);
        p.mode = mode == "game" ? daylight::LightMode::GameClock
                 : mode == "cycle" ? daylight::LightMode::Cycle
                                   : daylight::LightMode::Off;
        if (mode != "game" && mode != "cycle" && mode != "off")
            refused("MORVEK_LIGHT_MODE", "is not game, cycle or off; the map's light is off");
    }
    if (const auto c = trimmed_env("MORVEK_LIGHT_CYCLE")) {
        const auto minutes = platform::parse_u32(*c);
        if (!minutes) refused("MORVEK_LIGHT_CYCLE", "is not a whole number of minutes; the day lasts 24 minutes");
        p.cycle_minutes = minutes.value_or(24);
        p.hour = 18;
        p.quality = lights::Quality::High;
        p.shadows = daylight::ShadowMode::Painted;
    }
}

void from_env() {
    SCALE = positive_env("MORVEK_UI_SCALE", "the scale is automatic (0)");
    auto ts = env_float("MORVEK_TEXT_SIZE");
    TEXT_SIZE = ts ? text_size_of(*ts) : 1.0f;
    if (trimmed_env("MORVEK_TEXT_SIZE") && (!ts || std::fabs(TEXT_SIZE - *ts) > 0.001f))
        refused("MORVEK_TEXT_SIZE", "is not 1, 1.25 or 1.5; the text size is 1");
    LARGE_WINDOWS = trimmed_env("MORVEK_LARGE_WINDOWS") == "1";
    auto bar = trimmed_env("MORVEK_BAR_SIZE");
    BAR_SIZE = bar == "normal" ? BarSize::Normal : bar == "medium" ? BarSize::Medium : BarSize::Large;
    if (bar && *bar != "normal" && *bar != "medium" && *bar != "large")
        refused("MORVEK_BAR_SIZE", "is not normal, medium or large; the bar is large");
    DP = positive_env("MORVEK_DP", "the desktop layout is used (0)");
    const float keyboard = positive_env("MORVEK_KEYBOARD", "no on-screen keyboard is shown (0)");
    KEYBOARD_CLOSED = KEYBOARD > 0 && keyboard <= 0;
    KEYBOARD = keyboard;
    // Read with the other staged values, so a bad one is said at once.
    (void)safe_area();
    if (const auto z = env_float("MORVEK_MAP_ZOOM")) {
        world_view::HOME_ZOOM = std::isfinite(*z) ? std::clamp(*z, 0.4f, 2.0f) : 1.0f;
        world_view::ZOOM_LOCKED = true;
    }
    world_view::EXTEND_EDGE = trimmed_env("MORVEK_MAP_EDGE") == "1";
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
    daylight::follow(settings, DP);
    weather::ON.slot() = settings.map_weather;
    const auto clouds = cloud_shadow::env_on();
    cloud_shadow::ON = clouds ? *clouds : settings.map_cloud_shadows;
    living::LIVING.slot() = settings.map_living || living::env_on();
}

float snap(float s) {
    const float n = std::round(s);
    return n >= 0.85f * s && n >= 1 && n <= 1.12f * s ? n : s;
}

void follow_settings(const settings::Settings& settings) {
    unit_drag::CONTROLS.slot() = settings.formation_controls;
    const auto font = qm_font::from_env();
    qm_font::MODE.slot() = font ? *font : settings.font;
    if (snapshot::size()) {
        from_env();
        terrain::follow_ground_staged();
        water::follow_staged();
        return;
    }
    for (const char* name : {"MORVEK_UI_SCALE", "MORVEK_TEXT_SIZE", "MORVEK_BAR_SIZE", "MORVEK_LARGE_WINDOWS", "MORVEK_DP",
                             "MORVEK_KEYBOARD", "MORVEK_WEATHER", "MORVEK_LIGHT_MODE", "MORVEK_LIGHT_CYCLE"})
        if (std::getenv(name)) refused(name, "is read only with MORVEK_SIZE (scripted screenshots); the settings are used");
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
        world_view::HOME_ZOOM = std::isfinite(settings.map_zoom) ? std::clamp(settings.map_zoom, 0.4f, 2.0f) : 1.0f;
        world_view::ZOOM_LOCKED = settings.zoom_locked;
    }
    // A trailer shot's edge switch holds over the setting.
    if (!shot) world_view::EXTEND_EDGE = settings.map_extended;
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

void apply_mode(double now, DisplayMode wanted, const std::function<void(bool)>& request) {
    ModeState& st = MODE_STATE.slot();
    if (!st.first_use) st.first_use = now;
    if (st.applied == wanted) {
        if (st.confirmed || now - st.changed < 0.5) return;
        st.confirmed = true;
    } else if (!st.applied && wanted == DisplayMode::Windowed) {
        st.applied = DisplayMode::Windowed;
        return;
    }
    if (st.logged != wanted) {
        diag::step("display mode " + std::string(debug_name(st.logged.value_or(DisplayMode::Windowed))) + " -> " +
                   std::string(debug_name(wanted)));
        st.logged = wanted;
    }
    request(wanted != DisplayMode::Windowed);
    if (st.applied != wanted) {
        st.applied = wanted;
        st.confirmed = false;
        st.changed = now;
    }
}

namespace {
// The modifier physically down or held by the synthetic input state, and one
// of the keys pressed this frame.
bool chord(shell::Key left, shell::Key right, shell::Key key, shell::Key pad) {
    const bool held = input::is_key_down(uint16_t(left)) || input::is_key_down(uint16_t(right));
    return held && (input::is_key_pressed(uint16_t(key)) || input::is_key_pressed(uint16_t(pad)));
}
}  // namespace

bool hotkey_pressed() {
    return chord(shell::Key::LeftAlt, shell::Key::RightAlt, shell::Key::Enter, shell::Key::KpEnter);
}

bool scale_reset_pressed() {
    return chord(shell::Key::LeftControl, shell::Key::RightControl, shell::Key::Num0, shell::Key::Kp0);
}

void reset_scale(settings::Settings& settings) {
    settings.ui_scale = 0;
    post_notice(std::string(i18n::tr("Interface scale")) + ": " + std::string(i18n::tr("Auto")));
}

DisplayMode next_mode(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return DisplayMode::Borderless;
        case DisplayMode::Borderless: return DisplayMode::Fullscreen;
        case DisplayMode::Fullscreen: return DisplayMode::Windowed;
    }
    return DisplayMode::Windowed;
}

void post_notice(std::string text) { NOTICE.slot() = Notice{std::move(text), clock::now()}; }

void notice(DisplayMode mode) { post_notice(std::string(i18n::tr("Screen")) + ": " + label(mode)); }

std::optional<std::pair<std::string, float>> notice_at(double now) {
    auto& n = NOTICE.slot();
    if (!n) return std::nullopt;
    const double e = n->posted - now + 2.0;
    if (e <= 0) {
        n.reset();
        return std::nullopt;
    }
    return std::pair{n->text, float(std::min(std::max(2 * e, 0.0), 1.0))};
}

std::string label(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return std::string(i18n::tr("Windowed"));
        case DisplayMode::Borderless: return std::string(i18n::tr("Borderless"));
        case DisplayMode::Fullscreen: return std::string(i18n::tr("Full screen"));
    }
    return {};
}

std::string bar_size_label(BarSize size) {
    switch (size) {
        case BarSize::Normal: return std::string(i18n::tr("Bar normal"));
        case BarSize::Medium: return std::string(i18n::tr("Bar medium"));
        case BarSize::Large: return std::string(i18n::tr("Bar large"));
    }
    return {};
}

std::string text_size_label(float size) {
    if (std::fabs(size - 1.5f) <= 0.001f) return std::string(i18n::tr("Largest"));
    if (std::fabs(size - 1.25f) <= 0.001f) return std::string(i18n::tr("Large"));
    return std::string(i18n::tr("Normal"));
}

float next_scale(float c, float m) {
    if (c > m + 0.01f) return 0;
    std::vector<float> steps;
    for (float s : SCALE_STEPS)
        if (s == 0 || s <= m + 0.01f) steps.push_back(s);
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == c) return steps[(i + 1) % steps.size()];
    return steps.size() > 1 ? steps[1] : steps[0];
}

namespace {
std::string one_decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}
std::string shortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}
}  // namespace

std::string scale_label(float s, float m) {
    if (s <= 0) return std::string(i18n::tr("Auto")) + " (" + one_decimal(m) + "\u00d7)";
    if (s > m + 0.01f) return one_decimal(m) + "\u00d7";
    return shortest(s) + "\u00d7";
}

std::optional<Insets> parse_safe_area(std::string_view text) {
    std::vector<float> v;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        auto piece = read_float(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (!piece || !std::isfinite(*piece) || *piece < 0) return std::nullopt;
        v.push_back(*piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    v.resize(8, 0.0f);
    return Insets{v[0], v[1], v[2], v[3], {v[4], v[5], v[6], v[7]}};
}

namespace env_safe_area {
std::optional<Insets> from_env() {
    const auto t = platform::env_text("MORVEK_SAFE_AREA");
    auto area = t ? parse_safe_area(*t) : std::nullopt;
    if (std::getenv("MORVEK_SAFE_AREA") && !area)
        refused("MORVEK_SAFE_AREA", "is not six or eight numbers from 0 up, separated by commas; the window's own "
                                    "safe area is used");
    return area;
}
}  // namespace env_safe_area

Insets safe_area() { return env_safe_area::ENV.slot().value_or(SAFE); }

bool phone_form(float dp, float w, float h) { return dp > 0 && (h > w || dp != 1.0f); }

std::optional<bool> env_switch(const char* name) {
    auto v = trimmed_env(name);
    if (!v) return std::nullopt;
    return *v == "1";
}

std::optional<float> env_density() {
    auto v = env_float("MORVEK_DECOR_DENSITY");
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

namespace {
float screen_w() {
    const shell::Shell* s = shell::active();
    return s ? float(s->screen_size().w) : 0;
}
float screen_h() {
    const shell::Shell* s = shell::active();
    return s ? float(s->screen_size().h) : 0;
}
float phone_scale(float k, float w, float h) {
    const float f = std::min((screen_w() - 12) / w, (screen_h() - chrome::bar_height() - 4) / h);
    float s = snap(std::max(k, std::min(DP, f)));
    return std::max(std::min(s, (screen_w() - 12) / w), k);
}
}  // namespace

float text_for(float k, float w, float h) {
    const float s = DP > 0 ? phone_scale(k, w, h) : k;
    return TEXT_SIZE != 1 ? snap(s * TEXT_SIZE) : s;
}

float spell_tip_text_for(float b, float k, float w, float h) {
    const float t = TEXT_SIZE > 1.001f ? 1.2f : 1.0f;
    if (DP > 0) {
        float s = phone_scale(k, w, h);
        if (t != 1) s = snap(s * t);
        return std::max(s, 1.12f * DP);
    }
    float v = b;
    if (TEXT_SIZE != 1) v = snap(b * TEXT_SIZE);
    if (t != 1) v = snap(v * t);
    return v;
}

}  // namespace ui::display
