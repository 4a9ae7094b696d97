// The one list of mods the player picks from, wherever the played mod can be
// switched: the base game first, then each installed mod.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::new_game {

// An installed mod: its id and its catalog title in both languages.
struct InstalledMod {
    std::string id;
    std::string title_en;
    std::string title_ru;
};

struct ModChoice {
    std::vector<std::string> options;
    size_t current = 0;
    bool switching = false;
};

// The title in the interface language, the other one when that is blank.
std::string_view mod_title(const InstalledMod& mod);

ModChoice mod_choice(const std::vector<InstalledMod>& mods, const std::optional<std::string>& in_use, bool switching);

}  // namespace ui::new_game
