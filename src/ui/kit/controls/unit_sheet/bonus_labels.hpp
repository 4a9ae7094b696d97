// The labels that name a unit's bonuses on the unit card: an icon key
// ("Bonus1" … "Bonus52"), the source game's text for it or the English
// description, and one colour for all.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/data/bonus.hpp"

namespace ui::unit_sheet {

struct BonusLabel {
    std::string icon;
    std::string text;
    std::array<float, 4> colour;  // red, green, blue, alpha
    bool operator==(const BonusLabel&) const = default;
};

std::vector<BonusLabel> bonus_labels(std::span<const qm::data::Bonus> bonuses);

}  // namespace ui::unit_sheet
