// Stand-in for ui::new_game: the slots are real; the scenario and class choices are the plain screens, which need no window art.
// The new-game screens: the scenario list, the tutorial offer and the class
// choice, and the slots the App reads after them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "local/local.hpp"
#include "rules/content/experimental.hpp"
#include "ui/screens/screen.hpp"
#include "ui/scenario_entry.hpp"

namespace rules::game {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::new_game {

// The house rules chosen on the new-game screens.
inline constinit local::Local<std::optional<rules::content::ExperimentalRules>> EXPERIMENTAL{
    [] { return std::optional<rules::content::ExperimentalRules>(); }};
inline constinit local::Local<bool> RULES_OPEN{[] { return false; }};

// No request, the base game, or a mod by id.
struct ModRequest {
    std::optional<std::string> mod;
};
inline constinit local::Local<std::optional<ModRequest>> MOD_REQUEST{[] { return std::optional<ModRequest>(); }};
inline void set_mod_request(ModRequest request) { MOD_REQUEST.slot() = std::move(request); }
// The name of the scenario the scenario choice picks when it opens.
inline constinit local::Local<std::optional<std::string>> PICK{[] { return std::optional<std::string>(); }};
inline void set_pick(std::string_view text) { PICK.slot() = std::string(text); }
// A written map's file name up to its last "." (the whole name without one).
std::string pick_of(std::string_view file_name);
// A save to continue.
inline constinit local::Local<std::optional<std::string>> CONTINUE_REQUEST{
    [] { return std::optional<std::string>(); }};

void open_list();
// 1 when the tutorial offer is to come first.
uint8_t tutorial_map();

ScreenResult scenario_select_screen(const std::vector<ScenarioEntry>& scenarios, bool install_loaded);
ScreenResult tutorial_offer(const std::vector<ScenarioEntry>& scenarios);
// Starts the game into `game` and answers the world map when one is chosen.
ScreenResult class_select(std::optional<rules::game::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base,
                          const ScenarioEntry* scenario,
                          const std::shared_ptr<const rules::content::Content>& install,
                          const assets::Assets* art);

}  // namespace ui::new_game

namespace ui {

// The play-log line that tells a game's start: the word ("new game",
// "loaded", …) and what is played.
std::string play_game_line(const rules::game::Game& game, std::string_view word);

}  // namespace ui
