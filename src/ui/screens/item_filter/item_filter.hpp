// The controls that narrow a list of items: a search field with the count
// found, a compact search button that also shows the list's order, and the
// row of item-group buttons. The callers do the filtering; these draw, edit
// the search text (at most 60 characters) and report the player's choices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/controls/assets/assets.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}

namespace ui::item_filter {

inline constexpr size_t MAX_CHARS = 60;

struct Keys {
    bool submitted = false;
    bool active = false;
    bool operator==(const Keys&) const = default;
};

// `letters_focus`: a letter typed while the field has no focus takes it and
// starts the filter; else the letters are the list's (its jump letters).
Keys handle_keys(std::string_view field, std::string& text, shell::Rect rect, const std::vector<uint16_t>& reserved,
                 bool letters_focus = true);
Keys field_hinted(std::string_view field, std::string& text, shell::Rect rect, const std::vector<uint16_t>& reserved,
                  size_t found, size_t of, bool always, std::string_view placeholder, bool letters_focus = true);
Keys search_button(std::string_view field, std::string& text, shell::Rect rect, const std::vector<uint16_t>& reserved,
                   size_t found, size_t of, uint8_t order);
void row_face(shell::Rect rect, bool lit, bool hovered);
uint8_t group_row(const rules::content::Content& content, const assets::Assets& assets,
                  const std::vector<shell::Rect>& rects, size_t n, uint8_t current);
std::array<shell::Rect, 9> row_cells(shell::Rect rect);

// The groups in the row's order, and the item a group's button shows.
inline constexpr std::array<uint8_t, 8> ROW_ORDER = {3, 2, 1, 4, 5, 6, 7, 8};
std::optional<uint32_t> group_icon(const rules::content::Content& content, uint8_t group);
std::string_view group_name(uint8_t group);
// The long and short names of a list order 0 to 4.
std::string_view order_name(uint8_t order, bool short_name);

}  // namespace ui::item_filter
