// The one yes/no question window of the interface, asked once per frame
// while it shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui::saves {

// 2 while unanswered, 1 yes, 0 no (No, or a no from the answer keys). With
// `markup` set, a leading "^" of the text is the source game's centring mark.
uint8_t question_box(std::string_view title, std::string_view text, uint8_t markup);

}  // namespace ui::saves
