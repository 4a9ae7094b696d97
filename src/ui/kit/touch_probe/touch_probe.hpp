// The touch probe's log: every hit rectangle a button or tap test used, with
// where it was asked, written out by the probe's writer.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::touch_probe {

struct Touch {
    // The recording call's source file, a colon and its line.
    std::string site;
    const char* label = "";
    shell::Rect rect;
    int32_t value = 0;
};

inline constinit local::Local<local::Cell<std::vector<Touch>>> LOG{[] { return local::Cell<std::vector<Touch>>(); }};

// Stand-in for ui::touch_probe: ON is a plain flag (the MORVEK_TOUCH_PROBE switch and the writer are placeholders).
inline bool ON = false;

void log_touch(Touch touch);
// Appends a record while the probe is on.
void record(const char* label, shell::Rect rect, int32_t value,
            std::source_location where = std::source_location::current());

}  // namespace ui::touch_probe
