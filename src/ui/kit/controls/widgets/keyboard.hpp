// The phone's on-screen keyboard: focused fields ask for it each frame they
// are drawn; at the end of the frame the strip at the top of the safe area
// repeats the line being edited with its caret, and the system keyboard is
// shown or hidden to match. On a desktop the shell's keyboard call does nothing
// and no strip is drawn: the keys are the machine's own and cover nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ui::widgets {

// The line of the text that holds the caret, and the caret within it.
std::pair<std::string, size_t> caret_line(std::string_view text, size_t caret);
// An on-screen keyboard can come up: the shell has one, or a staged screenshot's stands in.
bool screen_keyboard();
// The strip's height below the safe area's top, for what must stay in sight under it.
float keyboard_strip_height();
void draw_keyboard_strip();
void sync_keyboard();

}  // namespace ui::widgets
