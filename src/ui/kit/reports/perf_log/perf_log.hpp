// The performance log: one-line key=value records in the run log about the
// device, the driver, the display and the settings, and the same texts as
// the performance test report's header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diag/switches.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::perf_log {

// The driver string for a GL string name; "unknown" without one.
std::string gl_string(unsigned name);

std::string device_text();
// A screen's size in screen units and its display scale.
struct Screen {
    float width = 0, height = 0, scale = 1;
};
// The frame's recorded screen when both its sides are positive, else the
// window's.
Screen prefer_frame(Screen window);
// The same for the shell's window now (zero without a shell).
Screen screen_now();
std::string display_text(float width, float height, float scale);
inline std::string display_text(Screen s) { return display_text(s.width, s.height, s.scale); }
std::string settings_line(const settings::Settings& s);
// A float in the shortest form that reads back to it ("1", "0.75").
std::string shortest(float v);

// The map's render figures at a window size.
struct Render {
    float scale = 1;
    uint32_t width = 1, height = 1;
    uint32_t percent = 100;
};
// The scale in use is the environment's override when there is one.
Render render(const settings::Settings& s, float width, float height, std::optional<float> forced = std::nullopt);
// "flat", "first-person" or "2.5D".
std::string view_word(bool tilted, bool first_person);
std::vector<std::string> bench_header(const settings::Settings& s, float width, float height, float scale,
                                      std::string_view view, std::optional<float> forced = std::nullopt);
// The frame cap the pacer holds, without taking the map's idle mark.
uint32_t cap_in_use();

// "sprite retain: on" or "sprite retain: off".
std::string retain_line(bool retain);
// While the static-draw experiment is on: "static draw: on", or "static draw:
// off (the replay floor or the sprite retain is on)"; empty while it is off.
std::string static_draw_line(bool static_draw, bool replay_floor, bool retain);

// What the lines about the world map read of the App, asked only on the
// frames that write them.
class Source {
public:
    virtual ~Source() = default;
    virtual const settings::Settings& settings() = 0;
    virtual const rules::playthrough::Game* game() = 0;
    virtual float map_zoom() = 0;
    // The map render scale the environment forces, if it does.
    virtual std::optional<float> forced_scale() = 0;
};

// "map: ...", "view: ..." and "gpu-textures: ..." (without the prefixes'
// log call), for a game and the view's figures.
std::string map_text(const rules::playthrough::Game& g);
std::string view_text(const settings::Settings& s, Screen screen, float zoom, std::string_view view, uint32_t cap,
                      std::string_view terrain, std::optional<float> forced);

inline constinit local::Local<bool> PROFILE_LOGGED{[] { return false; }};
inline constinit local::Local<bool> MAP_WRITTEN{[] { return false; }};
inline constinit local::Local<std::optional<frame_probe::Instant>> LAST_MEM{
    [] { return std::optional<frame_probe::Instant>(); }};

// "profile: frame_cap setting=... in_use=... swap_interval=...".
std::string profile_text(int32_t setting, uint32_t in_use, std::optional<int32_t> lab_swap);
// The first time only: the profile line.
void profile_once();

// The remembered settings line.
inline constinit local::Local<std::optional<std::string>> REMEMBERED{[] { return std::optional<std::string>(); }};
void remember(const settings::Settings& s);
// After a frame that left the options or the settings: the settings line
// when it changed.
void after_leaving(std::string_view before, std::string_view now, const settings::Settings& s);
// After each frame, with the screens' names at its start and now: the
// settings line on leaving the options, the map lines on entering the world
// map from a load or a menu (or the first time).
// A frame that changed no screen after the map lines costs one comparison.
void after_frame_slow(std::string_view before, std::string_view now, Source& source);
inline void after_frame(std::string_view before, std::string_view now, Source& source) {
    if (before == now && MAP_WRITTEN.slot()) return;
    after_frame_slow(before, now, source);
}
// Every frame: in debug mode, the memory line every 5 seconds.
void memory_line();
inline void tick() {
    if (diag::debug_mode()) memory_line();
}

// The device, driver and display lines, and the sprite retain's.
void startup(float width, float height, float scale, uint32_t max_texture);

}  // namespace ui::perf_log
