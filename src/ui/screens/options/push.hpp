// The settings record made to count: the source game's own options for
// keys the player has not set, the rule settings handed to a running game,
// and the display and map choices copied into the modules' slots each frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/base/settings/settings.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::main_menu {

// The source game's [Options] value of a key read loosely as a whole
// number; none without the source texts or the entry.
std::optional<int32_t> source_option(std::string_view key);
// Whether the source game's options can be read at all.
bool source_options_available();

bool expert_ai(const settings::Settings& s);
// A stored value (0 or 1, 2 for unset).
bool impossible(uint8_t stored);
bool impossible(const settings::Settings& s);
// The battle animation speed: stored, else the override, else the source
// game's; bounded to 0..99, none when missing or unreadable.
std::optional<float> anim_speed(const settings::Settings& s);
// A decimal text read as a speed: finite and in 0..99, else none.
std::optional<float> anim_speed_of(std::string_view text);

bool pursue(const settings::Settings& s);
// The walking speed the game is paced by: stored 0..200, else the source
// game's 0..100 (100 when missing).
int32_t walk_speed(const settings::Settings& s);
bool hints_off(const settings::Settings& s);
bool autosave(const settings::Settings& s);

// Hands the rule settings to a running game; the run mark is noted only
// while the options window is closed.
void follow_settings(const settings::Settings& s, rules::playthrough::Game& game);
// Copies the display and map choices into their modules' slots.
void apply_options(const settings::Settings& s);

// The values apply_options derives, apart from the slots (tests).
uint32_t frame_cap_setting(uint32_t stored);

// Sets or (with none) removes an option override.
void set_override(std::string_view key, const std::optional<std::string>& text);

}  // namespace ui::main_menu
