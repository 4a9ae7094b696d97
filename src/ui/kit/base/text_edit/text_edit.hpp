// The editing core behind every text field: caret and selection in character
// positions (Unicode scalar values, never bytes), typing and replacing under
// a length limit, cleaning pasted or typed text, and the caret's x positions.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::text_edit {

struct TextEdit {
    size_t caret = 0;
    size_t anchor = 0;

    // Replaces the selection by `piece`, cut to what fits in `limit`
    // characters; returns whether the text changed.
    bool replace(std::string& text, std::string_view piece, size_t limit);
    // Typed characters without control characters, through replace.
    bool type_chars(std::string& text, const std::vector<char32_t>& chars, size_t limit);
    // The selection as a byte range of the text.
    std::pair<size_t, size_t> selected_bytes(std::string_view text) const;
};

// Characters of UTF-8 text.
size_t char_count(std::string_view text);
// The byte offset of character `pos`, or the byte length at or past the end.
size_t byte_of(std::string_view text, size_t pos);

// Text pasted or typed into a field: line ends made LF, tabs made spaces,
// other control characters dropped; a single-line field turns LFs to spaces.
std::string clean(std::string_view text, bool multi_line);

// The width of one character (UTF-8) at a font size.
using Measure = std::function<float(std::string_view ch, float size)>;
// n + 1 caret positions for n characters: 0, then the running sum of advances.
std::vector<float> caret_xs(std::string_view text, float size, const Measure& measure);
// With the measurer the interface registered (each character alone at the size).
std::vector<float> caret_xs(std::string_view text, float size);
void set_measure(Measure measure);

}  // namespace ui::text_edit
