// The trailer run's configuration, set once at start-up, and the point the
// recorder hands the world view each frame for the camera to look at.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/local/local.hpp"
#include "core/local/once.hpp"
#include "core/trailer/shot.hpp"

namespace ui::trailer {

enum class Mode { Render, Plan, Preview, Fly };

const char* mode_name(Mode mode);

namespace source {
// No shot file: the free camera over a map.
struct Fly {};
// No trailer behaviour at all.
struct Off {};
}  // namespace source
using Source = std::variant<::trailer::Shot, source::Fly, source::Off>;

struct Config {
    Source source = source::Off{};
    std::string shot_file;
    Mode mode = Mode::Fly;
    uint32_t width = 1280;
    uint32_t height = 720;
    std::optional<std::string> out;
    std::optional<std::string> frames;
    std::optional<std::string> hashes;
    uint32_t every = 10;
    std::string encoder = "h264_nvenc";

    // The shot a Shot source plays; none for Fly and Off.
    const ::trailer::Shot* shot() const { return std::get_if<::trailer::Shot>(&source); }
    bool fly() const { return std::holds_alternative<source::Fly>(source); }
    bool off() const { return std::holds_alternative<source::Off>(source); }
};

extern local::Once<std::optional<Config>> CONFIG;

// The configuration when it is set and its source is not Off.
const Config* running();
// The configuration of a Shot source.
const Config* shot_run();

// The map point the camera looks at: the recorder's, or the fixed one a
// staged map scene set.
std::optional<std::array<float, 2>> target();

// Written by the recorder before each frame (its camera goes to
// view_modes::RECORDER_CAM).
inline constinit local::Local<std::optional<std::array<float, 2>>> TARGET{
    [] { return std::optional<std::array<float, 2>>(); }};
// The distance the world view last fitted for the recorder's camera.
inline constinit local::Local<float> FITTED{[] { return 0.0f; }};

namespace wall_seconds {
// The monotonic clock when this thread first asked: a recorded trailer's
// frame rate is counted in real seconds from there.
inline constinit local::Local<std::chrono::steady_clock::time_point> START{
    [] { return std::chrono::steady_clock::now(); }};
}  // namespace wall_seconds

}  // namespace ui::trailer
