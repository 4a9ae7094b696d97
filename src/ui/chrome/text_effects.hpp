// Text effects of the source game's windows: the soft drop shadow, its
// centred variant, hints shrunk into small faces, greedy word wrapping in the
// current face, and the veil under a message window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::chrome {

struct Biggest {
    bool set = false;
    float x = 0, y = 0, w = 0, h = 0;
};
inline constinit local::Local<Biggest> BIGGEST{[] { return Biggest(); }};

// The drop shadow's offset for a native size: s / 14, between 1 and 2 pixels.
float shadow_offset(float native);
void shadow_text(std::string_view text, shell::Color color, float x, float y, float size);
void shadow_centered(std::string_view text, shell::Color color, float x, float y, float size);
// The hint's starting size for a face h pixels high: round(0.62 h), at least 11.
float hint_start_size(float h);
void hint_text_in_face(shell::Rect rect, std::string_view text, shell::Color color);
std::vector<std::string> wrap_words(std::string_view text, float size, float max_width);
void under_message();

}  // namespace ui::chrome
