// Stand-in for ui::saves: battle_exit_dialog and question_box are plain toolkit windows with the codes the battle screen reads.
// The windows and hand-offs of the saves module that the battle screen uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}

#include "ui/saves/quick.hpp"

namespace ui::saves {

// The exit window's choices: 1 to the menu, 2 restart, 3 keys, 5 retreat,
// 6 battle code, 7 nothing chosen.
inline constexpr uint8_t TO_MENU = 1, RESTART = 2, KEYS = 3, RETREAT = 5, BATTLE_CODE = 6, NO_CHOICE = 7;

// "Ways out of the battle": (choice, closed). `confirm` is the restart
// question's flag, kept by the caller between frames.
std::pair<uint8_t, bool> battle_exit_dialog(bool& confirm, bool can_retreat, std::optional<std::string_view> notice);
// A yes/no question: 2 while unanswered, else bit 0 is yes.
uint8_t question_box(std::string_view title, std::string_view question);

}  // namespace ui::saves
