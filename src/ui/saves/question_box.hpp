// Stand-in for ui::saves: the question is the toolkit's own yes/no window until the save screens arrive.
// A yes/no question in a window over the screen, asked once per frame while
// it shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui::saves {

// 2 while unanswered, 1 yes, 0 no (No, Escape or the close button).
uint8_t question_box(std::string_view title, std::string_view text, uint8_t style);

}  // namespace ui::saves
