// The drop-down field and the one popup list it opens. The list outlives the
// call that opened it: it lives in POPUP and runs once per frame on top of
// everything (popup_frame), with a filter line, the wheel and finger
// scrolling, and hands its pick back through PICKED.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::widgets {

using Items = std::vector<std::pair<int64_t, std::string>>;

inline constexpr size_t POPUP_ROWS = 12;

// The new value when the player picked a different one this frame.
std::optional<int64_t> dropdown(std::string_view label, int64_t current, const Items& items, float x, float y,
                                float width);
void open_list(std::string_view label, shell::Rect field, int64_t current, const Items& items, float scale);
// The same list under a field id rather than a label.
void open_list_id(uint64_t id, shell::Rect field, int64_t current, const Items& items, float scale);

// One frame of the open list; `done` is set when it should close.
void popup_frame(bool& done);
void close_popup();

// The items the filter keeps: the label lower-cased contains the lower-cased
// filter, or the value in decimal equals it.
std::vector<size_t> filtered(const Items& items, std::string_view filter);

// The phone list's tap and drag; answers the index of the tapped row.
std::optional<size_t> popup_drag(std::optional<PopupPress>& press, size_t& first, shell::Rect rows_rect,
                                 size_t largest_first, size_t row_count, float row_h);

}  // namespace ui::widgets
