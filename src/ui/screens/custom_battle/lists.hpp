// The left column of the custom battle screen: the unit types to add to the
// edited army and the items to give the selected member, each with its
// filter field, jump letters, wheel scrolling and range note.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/screens/custom_battle/setup_view.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::battle {
enum class Team : uint8_t;
}
namespace ui::assets {
class Assets;
}

namespace ui::custom_battle {

struct ListOut {
    bool used_keys = false;  // the filter field took this frame's keys
};

ListOut unit_tab(SetupView& v, const rules::content::Content& c, const assets::Assets* art,
                 const std::vector<char32_t>& typed, float x, float y0, float k);
ListOut item_tab(SetupView& v, const rules::content::Content& c, const assets::Assets* art,
                 const std::vector<char32_t>& typed, float x, float y0, float k);

// The width to leave for the scrollbar (14 k, or 0 when everything fits).
float scroll_list(ChoiceList& list, shell::Rect box, size_t rows, size_t entries, float k);
// Whether the row was clicked this frame; draws its highlight.
bool row_lit(shell::Rect row, bool marked);
void name_marked(std::string_view name, std::optional<std::pair<size_t, size_t>> range, shell::Color color, float x,
                 float y, float width, float size);
void list_note(size_t top, size_t rows, size_t entries, float x, float y, float k);

// The screen's shared drawing: its two text colours, whole pixels, the
// fighting side of a list and the framed text box.
inline constexpr shell::Color GOLD{1.0f, 0.82f, 0.42f, 1};
inline constexpr shell::Color CREAM{0.96f, 0.91f, 0.76f, 1};
inline float whole(float x) { return std::round(x); }
rules::battle::Team team(uint8_t side);
void box(shell::Rect r);

}  // namespace ui::custom_battle
