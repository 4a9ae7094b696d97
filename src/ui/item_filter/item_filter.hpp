// Stand-in for ui::item_filter: a plain filter field (a dark box, the typed text or the hint, the counts) until the item screens' own field arrives.
// The filter field of the item and unit lists: a click or Control+F
// focuses it; with the focus it takes the typed text and Escape empties it
// and drops the focus; without it Escape empties a filter that is not empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::item_filter {

struct FieldOut {
    bool enter = false;  // Enter with a filter that is not blank
    bool used_keys = false;
};

FieldOut field_hinted(std::string_view id, std::string& filter, shell::Rect r, size_t shown, size_t total,
                      std::string_view hint);
// Whether the field of that id holds the focus.
bool focused(std::string_view id);

}  // namespace ui::item_filter
