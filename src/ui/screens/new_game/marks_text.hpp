// How a run mark reads in the scenario list: its lines for the tooltip and
// the tick beside a row, coloured by grade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/marks/records.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::new_game {

std::vector<std::string> mark_lines(const rules::marks::Record& mark);
shell::Color tick_color(uint8_t grade);
// The tick in the square (x, y, s); grade 1 adds the program's initial at
// (x + s + 2, y + h) at the letter size.
void mark_tick(uint8_t grade, float x, float y, float s, float h, float letter);

}  // namespace ui::new_game
