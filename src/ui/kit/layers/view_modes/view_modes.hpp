// The world view's mode switches and view angles: which of the flat, tilted,
// chase and eyes views is on (settings, MORVEK_VIEW, a running trailer), the
// pitch and yaw the tilted views share, the two camera tunes and the home
// zoom. They live below the map drawing because the input layer asks them too.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/layers/view25/trailer.hpp"
#include "ui/kit/base/settings/tune.hpp"

namespace ui::view_modes {

// Written from the settings by the options and display services.
inline bool TILT_VIEW = false;
inline bool FIRST_PERSON = false;
inline bool EYES = false;
inline bool AUTO_TURN = false;
inline uint8_t FAR_GROUND = 0;
inline bool EXTEND_EDGE = false;
inline float HOME_ZOOM = 1.0f;
// "map_sprite_size": how much larger standing pictures show in the tilted
// views, as the options applied it (0.5 to 3).
inline float SPRITE_VIEW = 1.5f;
inline bool ZOOM_LOCKED = false;
inline bool BENCH_FIT = false;
// The map view's own counts the performance test reads over a panning cell:
// ground-cache refills, scroll steps and frames the camera moved.
struct BenchCounts {
    uint64_t fills = 0, scrolls = 0, moving = 0;
};
inline BenchCounts BENCH_COUNTS;

namespace decor {
// The map's decorations: drawn at all, and the density their list is built at (0..3).
inline bool ON = false;
inline float DENSITY = 1.0f;
}  // namespace decor

// Degrees, NaN while unset.
inline float VIEW_PITCH = std::numeric_limits<float>::quiet_NaN();
inline float VIEW_YAW = std::numeric_limits<float>::quiet_NaN();
inline float VIEW_YAW_TARGET = std::numeric_limits<float>::quiet_NaN();

// The chase view's and the eyes view's tunes.
struct Tunes {
    view25::CameraTune third{3, 1, 1, 12, 55};
    view25::CameraTune first{2.5f, 1, 0.7f, 2, 55};
};
inline std::mutex TUNES_LOCK;
inline Tunes TUNES;
void set_tunes(const view25::CameraTune& third, const view25::CameraTune& first);
Tunes tunes();

// The camera the trailer recorder hands the world view this frame; none
// while no trailer runs.
inline constinit local::Local<std::optional<view25::TrailerCam>> RECORDER_CAM{
    [] { return std::optional<view25::TrailerCam>(); }};

// MORVEK_VIEW's text as the view questions see it: none while unset.
std::optional<std::string_view> view_env();

// MORVEK_TRAILER_CAM through view25::parse_trailer; none when unset, and
// the defaults (with the parser's message in `error`) when the text does not
// parse.
std::optional<view25::TrailerCam> trailer_cam_from(std::optional<std::string_view> text, std::string* error);
// The trailer camera tune in force: the recorder's camera this frame, else
// MORVEK_TRAILER_CAM, read once (a bad text is logged as
// "MORVEK_TRAILER_CAM: " and the parser's message).
std::optional<view25::TrailerCam> trailer();

bool tilt_view();
bool first_person();
bool eyes_view();
bool auto_turn_on();
uint8_t far_ground();

// The same questions for a given MORVEK_VIEW text and switches (tests).
struct Modes {
    bool tilt = false, first = false, eyes = false, auto_turn = false;
};
Modes modes_for(std::optional<std::string_view> view, bool tilt, bool first, bool eyes, bool auto_turn);
uint8_t far_ground_for(std::optional<std::string_view> horizon, uint8_t setting);

// A number, or none when the text is not one.
std::optional<float> tilt_pitch(std::string_view text);
// MORVEK_VIEW_PITCH (55 when missing or no number) clamped to 35..75.
float start_pitch(std::optional<std::string_view> text);
// MORVEK_VIEW_YAW on each call, brought into (-180, 180]; 0 when unset.
float tilt_yaw_start();
float yaw_start_from(std::optional<std::string_view> text);
// An angle brought into (-180, 180] by a Euclidean modulo; 0 when not finite.
float wrap_degrees(float a);

// The angles with unset ones at their start values.
float view_pitch();
float view_yaw();
float view_yaw_target();

// The stored "map_sprite_size" as SPRITE_VIEW holds it: clamped to 0.5..3, 1.5 when not finite.
float sprite_view_of(float stored);
// MORVEK_VIEW_SPRITE's number clamped to 0.5..3; none when unset or no number.
std::optional<float> view_sprite_from(std::optional<std::string_view> text);
// The standing pictures' size: MORVEK_VIEW_SPRITE (read once) over SPRITE_VIEW.
float sprite_size();

// MORVEK_BENT_GROUND's factor (0.5 to 1), read once.
float bent_ground();
float bent_ground_from(std::optional<std::string_view> text);
// MORVEK_MAP_FIT is "1", read once.
bool map_fit();

// A float turned into an integer, saturating at the type's ends; NaN gives 0.
template <class I>
I saturate(double v) {
    if (!(v == v)) return 0;
    if (v <= double(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (v >= double(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return I(v);
}

}  // namespace ui::view_modes
