// Stand-in for ui::map_import: no map import is refused until the import checks arrive.
#pragma once

#include "ui/scenario_entry.hpp"

namespace ui::map_import {

inline bool refused(const ScenarioEntry&) { return false; }

}  // namespace ui::map_import
