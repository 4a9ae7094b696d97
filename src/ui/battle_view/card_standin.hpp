// Stand-in for ui::unit_sheet: the unit card is a plain panel of the fighter's name, level, hit points and main statistics; the stat strip shows hit points and attack.
// The unit card and the stat strip under a battle portrait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/units/stats.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::battle_view::plain_card {

struct Sheet {
    std::string name;
    rules::units::Stats stats;
    rules::units::Stats base;
    uint32_t unit = 0;
    int32_t level = 0;
    int32_t xp = 0;
    int32_t xp_to_next = 0;
    int32_t hp = 0;
    int32_t bleed = 0;
    int32_t wage = 0;
    // Extra lines under the statistics, each with its colour.
    std::vector<std::pair<std::string, shell::Color>> extra;
};

void draw_in_face(const Sheet& sheet, shell::Rect r);
void draw_band_in_face(const Sheet& sheet, shell::Rect r);
void stat_strip_impl(shell::Rect r, const rules::units::Stats& shown, int32_t hp, bool active);

}  // namespace ui::battle_view::plain_card
