#include "ui/kit/layers/view_modes/view_modes.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"

namespace ui::view_modes {

namespace {

std::optional<std::string_view> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string_view(v);
}

// The once-read copy of an environment variable.
struct Once {
    bool set = false;
    std::string text;
};
Once read_once(const char* name) {
    const auto v = env(name);
    return v ? Once{true, std::string(*v)} : Once{};
}

const Once& view_text() {
    static const Once v = [] {
        const Once o = read_once("MORVEK_VIEW");
        constexpr std::string_view KNOWN[] = {"flat", "25d", "eyes", "first", "third", "fp-eyes", "fp-chase"};
        // An unknown word still counts as set: the tilt is the settings', and
        // no first-person view.
        if (o.set && std::find(std::begin(KNOWN), std::end(KNOWN), o.text) == std::end(KNOWN))
            platform::refuse_env("view", "MORVEK_VIEW",
                                 "is not flat, 25d, first, third, eyes, fp-eyes or fp-chase; using the settings' tilt "
                                 "without a first-person view");
        return o;
    }();
    return v;
}

bool is_one_of(std::string_view v, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), v) != names.end();
}

}  // namespace

void set_tunes(const view25::CameraTune& third, const view25::CameraTune& first) {
    std::lock_guard lock(TUNES_LOCK);
    TUNES.third = third;
    TUNES.first = first;
}

Tunes tunes() {
    std::lock_guard lock(TUNES_LOCK);
    return TUNES;
}

std::optional<std::string_view> view_env() {
    const Once& v = view_text();
    if (!v.set) return std::nullopt;
    return std::string_view(v.text);
}

Modes modes_for(std::optional<std::string_view> view, bool tilt, bool first, bool eyes, bool auto_turn) {
    Modes m;
    if (!view) {
        m.tilt = tilt;
        m.first = tilt && first;
        m.eyes = m.first && eyes;
        m.auto_turn = auto_turn && m.first && !eyes;
        return m;
    }
    const std::string_view v = *view;
    if (is_one_of(v, {"25d", "eyes", "first", "third", "fp-eyes", "fp-chase"})) m.tilt = true;
    else if (v == "flat") m.tilt = false;
    else m.tilt = tilt;
    m.first = m.tilt && is_one_of(v, {"eyes", "first", "third", "fp-eyes", "fp-chase"});
    m.eyes = m.first && is_one_of(v, {"eyes", "fp-eyes"});
    m.auto_turn = auto_turn && m.first && !is_one_of(v, {"eyes", "fp-eyes"});
    return m;
}

std::optional<view25::TrailerCam> trailer_cam_from(std::optional<std::string_view> text, std::string* error) {
    if (!text) return std::nullopt;
    auto cam = view25::parse_trailer(*text);
    if (!cam) {
        // A text that does not parse still asks for the trailer camera: its defaults.
        if (error) *error = cam.error();
        return view25::TrailerCam{};
    }
    return *cam;
}

std::optional<view25::TrailerCam> trailer() {
    if (auto recorder = RECORDER_CAM.slot()) return recorder;
    static const std::optional<view25::TrailerCam> cam = [] {
        std::string error;
        auto c = trailer_cam_from(env("MORVEK_TRAILER_CAM"), &error);
        if (!error.empty()) diag::log("MORVEK_TRAILER_CAM: " + error);
        return c;
    }();
    return cam;
}

static Modes current_modes() { return modes_for(view_env(), TILT_VIEW, FIRST_PERSON, EYES, AUTO_TURN); }

bool tilt_view() { return current_modes().tilt; }
bool first_person() { return current_modes().first; }
// A trailer camera tune in force says itself whether it is the eyes view.
bool eyes_view() {
    if (const auto t = trailer()) return t->eyes;
    return current_modes().eyes;
}
bool auto_turn_on() { return current_modes().auto_turn; }

uint8_t far_ground_for(std::optional<std::string_view> horizon, uint8_t setting) {
    if (horizon) {
        const std::string_view h = platform::trim(*horizon);
        if (h == "1" || h == "down") return 1;
        if (h == "up") return 0;
        if (h == "globe") return 2;
    }
    return setting == 1 || setting == 2 ? setting : 0;
}

uint8_t far_ground() {
    static const Once h = read_once("MORVEK_VIEW_HORIZON");
    return far_ground_for(h.set ? std::optional<std::string_view>(h.text) : std::nullopt, FAR_GROUND);
}

std::optional<float> tilt_pitch(std::string_view text) { return platform::parse_float(platform::trim(text)); }

float start_pitch(std::optional<std::string_view> text) {
    const std::optional<float> p = text ? tilt_pitch(*text) : std::nullopt;
    return std::clamp(p.value_or(55.0f), 35.0f, 75.0f);
}

float wrap_degrees(float a) {
    if (!std::isfinite(a)) return 0;
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r > 180.0f) r -= 360.0f;
    return r;
}

float yaw_start_from(std::optional<std::string_view> text) {
    const std::optional<float> y = text ? tilt_pitch(*text) : std::nullopt;
    return y ? wrap_degrees(*y) : 0.0f;
}

float tilt_yaw_start() { return yaw_start_from(env("MORVEK_VIEW_YAW")); }

float view_pitch() { return std::isnan(VIEW_PITCH) ? start_pitch(env("MORVEK_VIEW_PITCH")) : VIEW_PITCH; }
float view_yaw() { return std::isnan(VIEW_YAW) ? tilt_yaw_start() : VIEW_YAW; }
float view_yaw_target() { return std::isnan(VIEW_YAW_TARGET) ? tilt_yaw_start() : VIEW_YAW_TARGET; }

float sprite_view_of(float stored) { return std::isfinite(stored) ? std::clamp(stored, 0.5f, 3.0f) : 1.5f; }

std::optional<float> view_sprite_from(std::optional<std::string_view> text) {
    const std::optional<float> v = text ? tilt_pitch(*text) : std::nullopt;
    if (!v) return std::nullopt;
    return std::clamp(*v, 0.5f, 3.0f);
}

float sprite_size() {
    static const std::optional<float> v = view_sprite_from(env("MORVEK_VIEW_SPRITE"));
    return v.value_or(SPRITE_VIEW);
}

float bent_ground_from(std::optional<std::string_view> text) {
    const std::optional<float> v = text ? tilt_pitch(*text) : std::nullopt;
    if (!v || *v > 1) return 1;
    return std::max(*v, 0.5f);
}

float bent_ground() {
    static const float v = bent_ground_from(env("MORVEK_BENT_GROUND"));
    return v;
}

bool map_fit() {
    static const bool v = [] {
        const auto t = env("MORVEK_MAP_FIT");
        return t && platform::trim(*t) == "1";
    }();
    return v;
}

}  // namespace ui::view_modes
