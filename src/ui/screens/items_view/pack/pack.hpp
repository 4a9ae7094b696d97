// The hero's pack as a grid of item cells (the army sheet and the hero
// window), what a pressed pack or worn cell does, the refusal texts, the
// pack's five orders and the held item drawn under the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/items/equip.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::content {
class Content;
}
namespace ui::assets {
class Assets;
}

namespace ui::items_view {

// The grid of a w × h rectangle at scale k: first cell size, visible rows,
// cell size, columns, all rows and the largest scroll. Cells are at least
// 1 pixel, so a tiny rectangle still gets 5 columns and one row.
struct PackGrid {
    float c0 = 1;
    size_t visible = 1;
    float cell = 1;
    size_t columns = 5;
    size_t rows = 1;
    size_t max_scroll = 0;
    bool operator==(const PackGrid&) const = default;
};
// `listed` is the list's length, none to show the whole pack of `pack_len`.
PackGrid pack_grid(float w, float h, float k, size_t pack_len, std::optional<size_t> listed);

struct PackPress {
    bool valid = false;
    size_t index = 0;
    shell::Rect cell;
};
struct ItemHover {
    bool present = false;
    uint32_t item = 0;
};

std::optional<PackPress> pack_view(const rules::playthrough::Game& game, const assets::Assets& assets, shell::Rect rect,
                                   uint64_t& scroll, ItemHover& hover, const std::vector<size_t>* list);
std::optional<std::string> pack_click(rules::playthrough::Game& game, bool valid, size_t index, bool shift);
std::optional<std::string> worn_press(rules::playthrough::Game& game, size_t unit, size_t cell, bool shift);
bool shift_down();
std::string equip_error(rules::items::EquipError e);
// The item's own sound ("Item-" and its kind); nothing for an unknown id.
void item_sound(const rules::content::Content& content, uint32_t item);
void draw_held(bool holding, uint32_t item, const assets::Assets& assets);

// (pack index, item) in pack order, sorted by order 0 to 4 (stable).
using Listed = std::vector<std::pair<size_t, uint32_t>>;
void sort_listed(const rules::content::Content& content, Listed& list, uint8_t order);
// The pack's cells in a group, sorted, then those the search text matches.
Listed listed_items(const rules::playthrough::Game& game, uint8_t group, uint8_t order, std::string_view search);

}  // namespace ui::items_view
