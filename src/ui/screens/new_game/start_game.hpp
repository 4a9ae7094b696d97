// Every new play-through starts here: of a scenario from the App's list or
// of the built-in demo, with a hero class (0 to 2) and a typed name, under
// the house rules of the new-game screens. The start is written to the play
// log as "new game".
#pragma once

#include <memory>
#include <string_view>

#include "game/rules/content/content.hpp"
#include "game/rules/content/experimental.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"

namespace ui::new_game {

// With the rules of ui::new_game::EXPERIMENTAL (the defaults when none).
rules::playthrough::Game start_game(const std::shared_ptr<const rules::content::Content>& base,
                                    const ScenarioEntry* entry,
                                    const std::shared_ptr<const rules::content::Content>& install, uint8_t hero_class,
                                    std::string_view hero_name);

// A scenario plays on the install's content (the built-in content when none
// is loaded) and keeps a reference to its map file for saves; a map that
// cannot be read is logged, and the game then cannot be saved. The demo
// plays on the built-in content. An empty or blank name leaves the hero
// unnamed, so the class's name shows.
rules::playthrough::Game start_game_with_rules(const std::shared_ptr<const rules::content::Content>& base,
                                               const ScenarioEntry* entry,
                                               const std::shared_ptr<const rules::content::Content>& install,
                                               uint8_t hero_class, std::string_view hero_name,
                                               const rules::content::ExperimentalRules& rules);

}  // namespace ui::new_game
