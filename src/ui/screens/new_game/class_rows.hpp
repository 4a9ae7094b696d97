// The hero class choice's texts: the three classes with their art and
// install keys, and the level-1 statistic rows of a class's hero unit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/content/content.hpp"

namespace ui::new_game {

struct ClassInfo {
    std::string_view portrait;
    std::string_view description;
    std::string_view bonus;
};
extern const std::array<ClassInfo, 3> CLASSES;

// The install's text of the key in the Russian interface, else the English.
std::string text_or(std::string_view section, std::string_view key, std::string_view english);

// (label, value) rows of the hero unit at level 1; none without the unit.
std::vector<std::pair<std::string, std::string>> stat_rows(const rules::content::Content& c, uint32_t unit);
// The classes a map offers whose hero unit the content has.
std::array<bool, 3> usable_classes(const std::array<bool, 3>& offered, const rules::content::Content& c);

}  // namespace ui::new_game
