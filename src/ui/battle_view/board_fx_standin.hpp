// Stand-in for ui::battle_view: draw_effect has no effect frames to play and answers false; effect_number gives the table's numbers.
// The battle effect pictures: which one an action plays, and one frame of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/battle/battle.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::battle_view {

uint8_t effect_number(const rules::battle::Battle& b, size_t actor, rules::battle::OptionKind kind);
bool draw_effect(const rules::content::Content& content, uint8_t number, shell::Rect rect, float progress);

}  // namespace ui::battle_view
