// Stand-in for ui::hub_view: only the phone card's header, its long-text wrap and its pane scrolling (wheel and swipes, no drag) are here.
// Pieces of the hub's phone card that other phone cards share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::hub_view {

// The picture (scaled to the width, at most max_h high) over the title,
// centred; answers the height used.
float hero(shell::Rect r, const std::optional<chrome::Texture>& picture, std::string_view title, float max_h,
           float title_size);
// Lines of at most `width` at `size`.
std::vector<std::string> wrap_long(std::string_view text, float width, float size);
// The pane's new offset after this frame's wheel and swipes over it, within
// [0, content height - pane height].
float pane_scroll(float offset, float content_h, shell::Rect r);

}  // namespace ui::hub_view
