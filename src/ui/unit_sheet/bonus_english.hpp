// Stand-in for ui::unit_sheet: every bonus is described by its interface name in place of its English description.
#pragma once

#include <string>

#include "qm/data/bonus.hpp"
#include "rules/items/texts.hpp"

namespace ui::unit_sheet {

inline std::string bonus_english(const qm::data::Bonus& b) { return rules::items::bonus_name(b); }

}  // namespace ui::unit_sheet
