// Small pieces several army and town windows share: the Close button of an
// upright-phone two-pane window and its place, the line naming the potions
// at work until the next battle, and a unit type's gains per level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/data/units.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}

namespace ui::items_view {

inline constexpr shell::Color POTION_LINE{0.45f, 0.70f, 1.0f, 1.0f};

bool close_button(shell::Rect window, bool compact);
std::optional<shell::Rect> bottom_row_rects(shell::Rect window, bool compact);
// Unknown ids (from saves or packs) are named "?".
std::vector<std::pair<std::string, shell::Color>> potion_status(const rules::content::Content& content,
                                                                const std::vector<uint32_t>& ids);
std::vector<std::string> level_gains(const qm::data::UnitDef& unit);

}  // namespace ui::items_view
