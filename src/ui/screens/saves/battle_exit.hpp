// The ways out of a battle: the source game's red window, or the marble
// window when its picture is missing; and the byte codes of the choices as
// the battle view hands them to the App.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/screens/saves/exit.hpp"
#include "ui/screens/saves/question_box.hpp"
#include "ui/screens/saves/quick.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::saves {

// ExitChoice as a byte, 7 for nothing chosen.
inline constexpr uint8_t TO_MENU = 1, RESTART = 2, KEYS = 3, RETREAT = 5, BATTLE_CODE = 6, NO_CHOICE = 7;

inline uint8_t code_of(const ExitResult& r) { return r.choice ? uint8_t(*r.choice) : NO_CHOICE; }

// "Ways out of the battle", one frame. `restart_ask` is the caller's
// question flag; `notice` replaces the warning in the red window only.
ExitResult battle_exit_dialog(bool& restart_ask, bool retreat, std::optional<std::string_view> notice);
ExitResult battle_exit_window(std::string_view title, std::string_view text, bool& restart_ask, bool retreat,
                              std::optional<std::string_view> notice);

// The red window's button row in window units (634 wide): each button's x
// and width. `measured` holds each label's width in window units.
struct RowButton {
    float x = 0, w = 0;
};
std::vector<RowButton> battle_exit_row(const std::vector<float>& base, const std::vector<float>& measured, bool phone);

}  // namespace ui::saves
