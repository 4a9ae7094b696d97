// One-line labels fitted into a rectangle: shrunk to fit, grown with the
// display's text scale while they still fit, shortened with an ellipsis,
// centred and shadowed (buttons, pills, compact cells).
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// The size a label is drawn at: fit_size from `preferred` to `avail`, then
// grown towards that size times the text scale t while it fits.
float grown_label_size(std::string_view label, float avail, float preferred, float t);
// A button label (in the button role's face), with its shadow.
void button_label(std::string_view label, shell::Rect rect, shell::Color color, float t);
// A pill button's label in the body face, white when highlighted.
void pill_label(std::string_view label, shell::Rect rect, bool highlight, float t);

}  // namespace ui::widgets
