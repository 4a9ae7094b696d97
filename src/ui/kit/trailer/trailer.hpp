// Stand-in for ui::trailer: the record keeps the shot as an optional beside the mode, not as one source of Shot, Fly or Off.
// The trailer run's configuration, set once at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/local/once.hpp"
#include "core/trailer/shot.hpp"

namespace ui::trailer {

enum class Mode { Render, Plan, Preview, Fly };

const char* mode_name(Mode mode);

struct Config {
    std::optional<::trailer::Shot> shot;
    std::string shot_file;
    Mode mode = Mode::Fly;
    uint32_t width = 1280;
    uint32_t height = 720;
    std::optional<std::string> out;
    std::optional<std::string> frames;
    std::optional<std::string> hashes;
    uint32_t every = 10;
    std::string encoder = "h264_nvenc";
};

// Holds nothing (no trailer), a fly-mode configuration or one with a shot.
extern local::Once<std::optional<Config>> CONFIG;

}  // namespace ui::trailer
