// The start-up line shown over the veiled title while the install loads.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace ui::prep_line {

// done / total of the picture conversion, capped at 1; 0 without a folder,
// without progress or with a total of 0.
float fraction(std::optional<std::pair<uint64_t, uint64_t>> progress);

// "Preparing the game files…" with the conversion's progress bar, mid-screen.
void draw_line_and_bar();

}  // namespace ui::prep_line
