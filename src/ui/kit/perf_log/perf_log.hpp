// The performance log: one-line key=value records in the run log about the
// device, the driver, the display and the settings, and the same texts as
// the performance test report's header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/audio/settings.hpp"

namespace ui::perf_log {

// The driver string for a GL string name; "unknown" without one.
std::string gl_string(unsigned name);

std::string device_text();
std::string display_text(float width, float height, float scale);
std::string settings_line(const audio::Settings& s);
// A float in the shortest form that reads back to it ("1", "0.75").
std::string shortest(float v);

// The map's render figures at a window size.
struct Render {
    float scale = 1;
    uint32_t width = 1, height = 1;
    uint32_t percent = 100;
};
Render render(const audio::Settings& s, float width, float height);
// "flat", "first-person" or "2.5D".
std::string view_word(bool tilted, bool first_person);
std::vector<std::string> bench_header(const audio::Settings& s, float width, float height, float scale,
                                      std::string_view view);

// "sprite retain: on" or "sprite retain: off".
std::string retain_line(bool retain);
// While the static-draw experiment is on: "static draw: on", or "static draw:
// off (the replay floor or the sprite retain is on)"; empty while it is off.
std::string static_draw_line(bool static_draw, bool replay_floor, bool retain);

// The remembered settings line.
inline constinit local::Local<std::optional<std::string>> REMEMBERED{[] { return std::optional<std::string>(); }};
void remember(const audio::Settings& s);
// After a frame that left the options or the settings: the settings line
// when it changed.
void after_leaving(std::string_view before, std::string_view now, const audio::Settings& s);

// The device, driver and display lines, and the sprite retain's.
void startup(float width, float height, float scale, uint32_t max_texture);

}  // namespace ui::perf_log
