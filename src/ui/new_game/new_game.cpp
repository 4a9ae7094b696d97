#include "ui/new_game/new_game.hpp"

#include "rules/game/game.hpp"
#include "ui/screens/plain_new_game.hpp"

namespace ui::new_game {

void open_list() {}

std::string pick_of(std::string_view file_name) {
    const size_t dot = file_name.rfind('.');
    return std::string(dot == std::string_view::npos ? file_name : file_name.substr(0, dot));
}

uint8_t tutorial_map() { return 0; }

ScreenResult scenario_select_screen(const std::vector<ScenarioEntry>& scenarios, bool install_loaded) {
    return screens::scenario_select(scenarios, install_loaded);
}

ScreenResult tutorial_offer(const std::vector<ScenarioEntry>&) { return Screen(screen::ScenarioSelect{}); }

ScreenResult class_select(std::optional<rules::game::Game>& game,
                          const std::shared_ptr<const rules::content::Content>& base, const ScenarioEntry* scenario,
                          const std::shared_ptr<const rules::content::Content>& install,
                          const assets::Assets* art) {
    return screens::class_select(game, base, scenario, install, art);
}

}  // namespace ui::new_game

namespace ui {

std::string play_game_line(const rules::game::Game& game, std::string_view word) {
    std::string line(word);
    line += ": ";
    line += game.campaign ? *game.campaign : std::string("the built-in demo");
    if (game.hero_name_set) line += ", hero " + *game.hero_name_set;
    return line;
}

}  // namespace ui
