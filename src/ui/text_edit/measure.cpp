// Stand-in for ui::widgets: caret_xs without a measurer gives every character an advance of half the size.
#include "ui/text_edit/text_edit.hpp"

namespace ui::text_edit {

std::vector<float> caret_xs(std::string_view text, float size) {
    return caret_xs(text, size, [](std::string_view, float s) { return s * 0.5f; });
}

}  // namespace ui::text_edit
