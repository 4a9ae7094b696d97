// The language box of the scenario choice and the drop-down list of the
// offered languages ("morvek:language"), whose pick the App hands to choose.
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::language_picker {

inline constexpr std::string_view LIST_ID = "morvek:language";

void open_list(shell::Rect r, float scale);
void picker_box(shell::Rect r);

}  // namespace ui::language_picker
