// Stand-in for ui::main_menu: frame draws the title as plain buttons for choices 0 to 5 (new game, load, options, authors, quit, custom battle); the source game's title art, the mod links and the hub come with the real title screen.
// The title screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui::main_menu {

// The choices frame answers (NOTHING when none was made).
enum Choice : uint8_t {
    NEW_GAME = 0,
    LOAD = 1,
    OPTIONS = 2,
    AUTHORS = 3,
    QUIT = 4,
    CUSTOM_BATTLE = 5,
    HUB = 6,
    HUB_MODS = 7,
    STUDIO = 8,
    NOTHING = 9,
};

// Draws the title screen and answers the player's choice. `reserve`: the
// install or download block takes room; `content_missing`: no install's
// content yet; `busy`: a mod switch runs.
uint8_t frame(bool reserve, bool content_missing, const std::vector<std::string>& mods,
              const std::optional<std::string>& mod, bool busy);

}  // namespace ui::main_menu
