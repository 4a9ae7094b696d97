// Fitting dialog texts to a width in the face in force: a caption of at
// most three lines, and a text cut with "…".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::dialog {

// The width of a text at the size the caller chose.
using Width = std::function<float(std::string_view text)>;

// The text's width in the face in force at the face's native size.
float text_width(std::string_view text, float size);

std::vector<std::string> caption_lines(std::string_view text, float size, float width);

// The same with a measurer of their own.
std::vector<std::string> caption_lines_by(std::string_view text, float width, const Width& measure);
std::string ellipsize_by(std::string_view text, float width, const Width& measure);

}  // namespace ui::dialog
