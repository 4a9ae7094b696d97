// The text probe's log: every text drawn while the probe is on, with where
// and how large, written out beside a scripted screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "local/local.hpp"

namespace ui::text_probe {

struct Drawn {
    std::string text;
    float x = 0, y = 0, width = 0, size = 0;
    int32_t line_offset = 0;
};

inline constinit local::Local<local::Cell<std::vector<Drawn>>> LOG{[] { return local::Cell<std::vector<Drawn>>(); }};

void log_drawn_text(std::string_view text, float x, float y, float width, float size, int32_t line_offset);

}  // namespace ui::text_probe
