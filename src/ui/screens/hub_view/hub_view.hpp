// Pieces of the hub's phone card that other phone cards share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::hub_view {

// A press on a scrolling area, kept by its owner between frames.
struct DragState {
    float x = 0, y = 0;  // where the press began
    float value = 0;     // the value then
    std::uint8_t phase = 2;  // 0 pressed, 1 dragging, 2 idle
};
struct DragResult {
    float value = 0;
    bool tapped = false;
    float x = 0, y = 0;  // the tap, when tapped
};
// A press in the area that moves further than `threshold` pixels drags the
// value (up raises it, `unit` pixels a step, within 0 and max); one that
// does not is a tap where it began, also when let go in the frame it came.
DragResult drag_frame(DragState& drag, shell::Rect area, float value, float unit, float max, float threshold);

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
