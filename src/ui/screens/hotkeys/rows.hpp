// What the key help lists: each screen's rows and the common ones, the
// bound keys filled into their texts, and the buttons ("tiles") that press
// a key for the player who has no keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/input/keymap/keymap.hpp"

namespace ui::hotkeys {

inline constexpr uint8_t CONTEXTS = 15;

// Keys and description are English texts, translated when shown; keys may
// hold "{Action}" placeholders and alternatives split by " / ".
struct Row {
    std::string_view keys;
    std::string_view description;
    bool own = false;
};

struct Tile {
    std::string label;
    std::string_view description;
    uint16_t key = 0;
    std::optional<keymap::Action> action;
};

// The context's name, untranslated ("World map").
std::string_view place_name(uint8_t context);
// The context's own rows, then the eight common ones.
std::vector<Row> all_rows(uint8_t context);
// Each "{Action}" replaced by the display name of its bound key.
std::string fill_keys(std::string_view text);
std::vector<Tile> row_tiles(std::string_view keys, std::string_view description, bool own);
// The tiles of all rows in order, the first one of each key kept.
std::vector<Tile> tiles(uint8_t context);
bool tile_enabled(uint8_t context, const Tile& tile, uint64_t flags, bool bench_running);
// The rows that give no tile: the text list under the tiles.
std::vector<Row> text_rows(uint8_t context);
// Phone layouts: whether the tile's key already has a button on the screen.
bool secondary(uint8_t context, const Tile& tile);

}  // namespace ui::hotkeys
