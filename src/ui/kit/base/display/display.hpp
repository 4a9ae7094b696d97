// The user's display settings turned into the values every layout and
// drawing reads in the same frame (scale cap, text size, bar size, density,
// safe area, keyboard, window mode), their labels and scale steps, the screen
// notice of the display hotkeys, the window mode's applier and the scale snap
// screens share.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::display {

// The player's interface scale cap, 0 for automatic.
inline float SCALE = 0.0f;
inline float TEXT_SIZE = 1.0f;
// The text size setting as a factor, never below 1.
inline float text_scale() { return TEXT_SIZE > 1.0f ? TEXT_SIZE : 1.0f; }
inline BarSize BAR_SIZE = BarSize::Large;
inline bool LARGE_WINDOWS = false;
// Interface pixels per touch point; above 0 selects the phone layouts.
inline float DP = 0.0f;
inline std::atomic<bool> DP_READ{false};
inline float KEYBOARD = 0.0f;
inline bool KEYBOARD_CLOSED = false;
// The window scale a phone layout put in force, 0 for none.
inline float WINDOW_K = 0.0f;

// Eight numbers in the phone code's order; the first four are the insets.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    std::array<float, 4> more{};
    bool operator==(const Insets&) const = default;
};
inline Insets SAFE;

namespace env_safe_area {
// MORVEK_SAFE_AREA when it reads, a bad one refused in the log; none when unset.
std::optional<Insets> from_env();
// Read once a thread (a test resets the slot after setting the variable).
inline constinit local::Local<std::optional<Insets>> ENV{[] { return from_env(); }};
}  // namespace env_safe_area

struct Notice {
    std::string text;
    double posted = 0;  // interface seconds
};
inline constinit local::Local<std::optional<Notice>> NOTICE{[] { return std::optional<Notice>(); }};

struct ModeState {
    std::optional<double> first_use;
    double changed = 0;
    bool confirmed = true;
    std::optional<DisplayMode> applied;
    std::optional<DisplayMode> logged;
};
inline constinit local::Local<ModeState> MODE_STATE{[] { return ModeState(); }};

// The window-mode applier at a time, asking `request` for full screen (true)
// or a window (false).
void apply_mode(double now, DisplayMode wanted, const std::function<void(bool fullscreen)>& request);

// Sets the interface scale to automatic and says so in the notice.
void reset_scale(settings::Settings& settings);

// The modes cycle Windowed -> Borderless -> Fullscreen -> Windowed.
DisplayMode next_mode(DisplayMode mode);
void notice(DisplayMode mode);
void post_notice(std::string text);
// The notice slot becomes the text stamped with ui::clock::now.
inline void set_notice(std::string text) { post_notice(std::move(text)); }
// The notice's text and fade (0..1) at a time, clearing it once 2 seconds old.
std::optional<std::pair<std::string, float>> notice_at(double now);

std::string label(DisplayMode mode);
std::string bar_size_label(BarSize size);
std::string text_size_label(float size);

inline constexpr std::array<float, 10> SCALE_STEPS = {0, 1, 1.25f, 1.5f, 1.75f, 2, 2.5f, 3, 3.5f, 4};
float next_scale(float current, float largest);
std::string scale_label(float scale, float largest);

// Six or eight finite, non-negative numbers separated by commas.
std::optional<Insets> parse_safe_area(std::string_view text);
// The override of env_safe_area when it is set, else SAFE.
Insets safe_area();
// Whether windows take their phone form: a positive density, except the
// density of 1 the desktop runs with while its screen lies wide.
bool phone_form(float dp, float w, float h);
// None when unset or not UTF-8, else whether the trimmed value is "1".
std::optional<bool> env_switch(const char* name);
// MORVEK_DECOR_DENSITY as a finite number.
std::optional<float> env_density();
// A variable's text trimmed; none when unset or not UTF-8.
std::optional<std::string> trimmed_env(const char* name);
// The trimmed text as a number.
std::optional<float> env_float(const char* name);
// A set value that is not taken is said once a run, with what is used.
void refuse_env(const char* name, const std::string& text);

// s becomes the nearest whole number n when n >= 1 and 0.85 s <= n <= 1.12 s.
float snap(float s);

}  // namespace ui::display
