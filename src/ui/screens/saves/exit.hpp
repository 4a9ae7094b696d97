// The windows through which the player leaves a game on the map or a
// battle: each frame returns the choice made and whether it was closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::saves {

enum class ExitChoice : uint8_t { Quit = 0, ToMenu = 1, Restart = 2, Keys = 3, Photo = 4, Retreat = 5, BattleCode = 6 };
// The byte of no choice.
inline constexpr uint8_t NO_EXIT_CHOICE = 7;

struct ExitResult {
    std::optional<ExitChoice> choice;
    bool closed = false;
};

// The text split at each newline, each paragraph wrapped at the width; an
// empty paragraph is an empty line.
std::vector<std::string> exit_lines(std::string_view text, float width, float size);

// The label of a choice ("Quit the game", ...), the source game's own in Russian.
std::string exit_label(ExitChoice c);

// One frame of an exit window. `restart_ask` is the caller's question flag:
// Restart only raises it, and only the question's yes returns Restart.
ExitResult exit_dialog(std::string_view title, std::string_view text, bool& restart_ask, bool in_battle,
                       bool source_look, bool retreat);

// The map's exit window ("Leave the game").
ExitResult exit_window(bool& restart_ask);

}  // namespace ui::saves
