// The source game's marble and red buttons, with drawn fallbacks for an
// install that lacks their pictures.
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// "Btn1", "Btn2" or "Btn3" by the button's width.
std::string_view button_picture(float width);
void marble_frame(shell::Rect r, bool enabled, bool pressed, bool reddish);
void marble_button(shell::Rect r, std::string_view label, bool enabled, bool pressed);
void marble_button_sized(shell::Rect r, std::string_view label, bool enabled, bool pressed, float factor);
void marble_button_wrapped(shell::Rect r, std::string_view label, bool enabled, bool pressed);
void defeat_button(shell::Rect r, std::string_view label, bool enabled, bool pressed);
void defeat_button_art(shell::Rect r, std::string_view base, std::string_view label, bool pressed);

}  // namespace ui::widgets
