// Texts cut at the end, whole characters at a time, to fit a width.
#pragma once

#include <string>
#include <string_view>

namespace ui::editor {

// The longest prefix of whole characters whose width at the size is at most
// `width`; found by halving, as long titles would take a measure per character.
std::string cut_to_fit(std::string_view text, float width, float size);

}  // namespace ui::editor
