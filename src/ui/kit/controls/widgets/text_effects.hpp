// Text effects of the source game's windows: the soft drop shadow, its
// centred variant, hints shrunk into small faces, greedy word wrapping in the
// current face, and the veil under a message window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

struct Biggest {
    bool set = false;
    float x = 0, y = 0, w = 0, h = 0;
};
inline constinit local::Local<Biggest> BIGGEST{[] { return Biggest(); }};

void shadow_centered(std::string_view text, shell::Color color, float x, float y, float size);
// The hint's starting size for a face h pixels high: round(0.62 h), at least 11.
float hint_start_size(float h);
void hint_text_in_face(shell::Rect rect, std::string_view text, shell::Color color);
// Centred in the rectangle, the colour subtracted from what lies below (with
// ordinary blending when the subtractive material cannot be built).
void subtractive_text(std::string_view text, shell::Rect rect, float size, uint8_t red, uint8_t green, uint8_t blue);
// Centred on a point at the size its capital height asks for, with an
// outline of five offset copies and a doubled stroke. Answers the size used.
float engraved_centered(std::string_view text, shell::Color color, shell::Color outline, float cx, float cy,
                        float cap_height, float max_width, float outline_offset, float bold_offset);
std::vector<std::string> wrap_words(std::string_view text, float size, float max_width);
// The screen (or the largest window drawn so far) darkened under a
// message; `over`, when given, is drawn after it opaque and whole, and what
// it hides is left out.
void under_message(std::optional<shell::Rect> over = std::nullopt);

}  // namespace ui::widgets
