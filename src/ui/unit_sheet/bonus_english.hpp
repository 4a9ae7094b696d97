// Stand-in for the unit sheet's English bonus descriptions until that screen
// is built: every bonus is described by its interface name.
#pragma once

#include <string>

#include "qm/data/bonus.hpp"
#include "rules/items/texts.hpp"

namespace ui::unit_sheet {

inline std::string bonus_english(const qm::data::Bonus& b) { return rules::items::bonus_name(b); }

}  // namespace ui::unit_sheet
