// The touch probe: every rectangle the interface hit-tested this frame, with
// where it was asked, written beside a staged screenshot so its touch
// targets can be checked. Off unless MORVEK_TOUCH_PROBE names a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::touch_probe {

struct Touch {
    // The hit test's source file, a colon and its line.
    std::string id;
    // "button" or "tap".
    const char* kind = "";
    shell::Rect rect;
    // A button's enabled flag; 1 for taps.
    uint8_t flag = 1;
};

inline constinit local::Local<local::Cell<std::vector<Touch>>> LOG{[] { return local::Cell<std::vector<Touch>>(); }};

namespace path {
// MORVEK_TOUCH_PROBE when present and not empty; worked out at the first
// use (tests may set it).
std::optional<std::filesystem::path>& PATH();
}  // namespace path

inline bool on() { return path::PATH().has_value(); }

// Appends the hit test while the probe is on.
void record(const char* kind, shell::Rect rect, uint8_t flag,
            std::source_location where = std::source_location::current());
// Empties the list while the probe is on (the frame loop, first thing).
void begin_frame();
// kind, x, y, w, h (one decimal), flag, id, tab-separated; the id's tabs and
// line breaks become spaces.
std::string line(const Touch& t);
// The header the text probe also writes, then a line a touch.
std::string file_text(const std::vector<Touch>& log, float dp, float screen_w, float screen_h);
// Writes the file, replacing it, while the probe is on; a failure is dropped
// (the next capture writes again).
void write();

}  // namespace ui::touch_probe
