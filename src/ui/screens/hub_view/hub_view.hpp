// The hub screen's small routines that other screens share: drag and tap
// on a scrolling area, a scrolling pane, an entry's picture with its title,
// an entry's test status, a list row's background, line breaking that also
// breaks over-long words, and a picture file as a texture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/hub/catalog.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::hub_view {

// A press on a scrolling area, kept by its owner between frames.
struct DragState {
    widgets::Press press;
    float value = 0;  // the value as the press began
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
// How far a press must move to drag rather than tap: 12 pixels at 1080 high.
float drag_threshold();

// A pane whose content is `max` pixels taller than it: swipes, the wheel
// and drags move the offset (within 0 and max), and a scrollbar shows it
// in steps of 40k. Gives the width the scrollbar takes on the right (0
// when nothing scrolls).
float pane_scroll(float& offset, DragState& drag, shell::Rect r, bool phone, float max, float k);

// The picture (its middle band, at most max_h high) with the title on it in
// face 1, shaded below and framed (`line` is half the frame's width, `s` the
// scale); the no-picture area without one. Gives the height used.
float hero(shell::Rect r, const std::optional<chrome::Texture>& picture, std::string_view title, float max_h,
           float line, float s);

// The entry's test status as its line: "Works fully", "Works partly: {note}",
// "Does not start: {note}" or "Not checked yet", and its colour.
std::pair<std::string, shell::Color> status_line(const hub::Entry& entry);

// A list row's hover and selection background; on a phone the row is a
// touch target. Under a modal only the selection shows.
void row_paint(shell::Rect r, bool selected);

// Lines of at most `width` at `size`, breaking inside a word too long for one.
std::vector<std::string> break_long(std::string_view text, float width, float size);
// Word-wrapped, each line then broken by `break_long`.
std::vector<std::string> wrap_long(std::string_view text, float width, float size);

// The picture file as a texture, its format told by its bytes; none for a
// file that does not read or decode.
std::optional<chrome::Texture> load_texture(const std::filesystem::path& path);

// Each label's width at `size` plus twice `margin`, at most `most`.
std::vector<float> label_widths(const std::vector<std::string>& labels, float size, float margin, float most);

}  // namespace ui::hub_view
