// The title screen: the castle backdrop, the title with its flames, the five
// ovals over their burning plates, the corner links and marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/screens/main_menu/layout.hpp"
#include "ui/screens/new_game/mod_choice.hpp"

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

inline constinit local::Local<std::optional<size_t>> HOVERED{[] { return std::optional<size_t>(); }};
inline constinit local::Local<MenuFrame> MENU_FRAME{[] { return MenuFrame::Stretched; }};
inline constinit local::Local<bool> SIDE_TILES{[] { return false; }};

// Draws the title screen and answers the player's choice. `reserve`: the
// install or download block takes room; `content_missing`: no install's
// content yet; `busy`: a mod switch runs.
uint8_t frame(bool reserve, bool content_missing, const std::vector<new_game::InstalledMod>& mods,
              const std::optional<std::string>& mod, bool busy);

// The castle, the plate flames (title only), the title and the install's
// version line; other menu screens draw it behind their own content.
void draw_backdrop(bool title);

// The mod chooser's list id; its entries are the mod choice's labels, then "Get mods…".
inline constexpr std::string_view MOD_LIST = "morvek:menu-mod";

// The mod link: a pick waiting in the list's slot is taken (HUB_MODS for
// "Get mods…"; another mod, while no switch runs, is requested); a click
// opens the list under `link`. Answers HUB_MODS or NOTHING.
uint8_t mod_link_action(shell::Rect link, bool clicked, const std::vector<new_game::InstalledMod>& mods,
                        const std::optional<new_game::ModChoice>& choice, float k);

// The title's phone layout on this screen: upright, or sideways inside the
// title's own frame; inactive elsewhere.
MenuLayout upright_menu();

// Oval i's rectangle in the current layout.
shell::Rect oval_rect(size_t i);

}  // namespace ui::main_menu
