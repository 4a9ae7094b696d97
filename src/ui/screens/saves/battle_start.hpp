// The saves made around play: before a battle, at noon and in the per-map
// slot alone when full autosaves are switched off.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ui/screens/screen/screen.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::session {
class Keeper;
}

namespace ui::saves {

// Writes the before-battle autosave (without the foe, so loading it shows
// the map just before the fight), puts the same state into the session slot
// through the keeper when one is given, keeps a restart snapshot with the
// foe in the view, starts the game's pending battle and gives its screen.
Screen battle(rules::playthrough::Game& game, session::Keeper* keeper = nullptr);
// The noon autosave under the name, written on the "autosave" thread.
void autosave_at_noon(const rules::playthrough::Game& game, const std::string& name);
// The game's per-map slot save alone; nothing for a game not started from a
// source-game map file.
void map_slot_only(const std::filesystem::path& games, const rules::playthrough::Game& game, std::string_view name);

// Whether full autosaves are on: "OptValue8" of the options (the options
// window's overrides first), consulted only while the source game's text
// file is read; only 1 is off's opposite, and no value counts as on.
bool autosave_switch();
// "Battle - {foe}" with the foe's name cut before its first "#" and
// trimmed, or "Battle" when no name is left.
std::string battle_save_title(const rules::playthrough::Game& game);

}  // namespace ui::saves
