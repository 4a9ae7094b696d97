// The right pane of the army sheet for an opened unit other than the hero:
// its upgrade tree (a click on a target starts the promotion), the button
// into the development tree, the dismissal with its confirmation and the
// unit's two options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/rules/formation/formation.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::assets {
class Assets;
}

namespace ui::items_view {

// The army text of a key: the source game's "Army" section in Russian, else the English text.
std::string army_text(std::string_view key, std::string_view english);
// The section's n-th text with "#NAME1" filled, in Russian only.
std::optional<std::string> army_line(size_t kind, std::string_view label);
// The label of a formation cell's line ("Line1" to "Line3" of "Army"), in Russian only.
std::optional<std::string> row_text(const rules::formation::Formation& formation, rules::formation::Row row,
                                    uint8_t col);

// What the panel tells the sheet's hint strip.
struct PanelOut {
    std::optional<std::string> info;
};

// The target columns 0..2 of an upgrade list's position byte.
uint8_t tree_column(uint8_t position);

PanelOut unit_panel(rules::playthrough::Game& game, const assets::Assets& assets, shell::Rect window, size_t unit,
                    ArmySelection& sel, std::optional<std::string>& notice, uint64_t now);

}  // namespace ui::items_view
