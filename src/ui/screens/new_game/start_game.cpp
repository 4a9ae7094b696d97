#include "ui/screens/new_game/start_game.hpp"

#include <string>

#include "core/diag/log.hpp"
#include "game/rules/save/codec.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/screens/new_game/new_game.hpp"

namespace ui::new_game {

rules::playthrough::Game start_game(const std::shared_ptr<const rules::content::Content>& base,
                                    const ScenarioEntry* entry,
                                    const std::shared_ptr<const rules::content::Content>& install, uint8_t hero_class,
                                    std::string_view hero_name) {
    const rules::content::ExperimentalRules rules =
        new_game::EXPERIMENTAL.slot().value_or(rules::content::ExperimentalRules{});
    return start_game_with_rules(base, entry, install, hero_class, hero_name, rules);
}

rules::playthrough::Game start_game_with_rules(const std::shared_ptr<const rules::content::Content>& base,
                                               const ScenarioEntry* entry,
                                               const std::shared_ptr<const rules::content::Content>& install,
                                               uint8_t hero_class, std::string_view hero_name,
                                               const rules::content::ExperimentalRules& rules) {
    auto game = [&] {
        if (entry && entry->scenario) {
            const auto& over = install ? install : base;
            auto content = std::make_shared<const rules::content::Content>(over->with_experimental(rules));
            rules::playthrough::Game g = rules::playthrough::Game::from_scenario(content, *entry->scenario, hero_class);
            if (auto ref = rules::save::of_map(entry->path, entry->map_name)) {
                g.set_map(std::move(ref.value().first), std::move(ref.value().second));
            } else {
                diag::log(entry->map_name + ": " + ref.error().text + "; this game cannot be saved");
            }
            g.campaign = entry->map_name;
            return g;
        }
        auto content = std::make_shared<const rules::content::Content>(base->with_experimental(rules));
        return rules::playthrough::Game::create(content, hero_class);
    }();
    game.set_hero_name(hero_name);
    diag::play(game.clock.label(), play_game_line(game, "new game"));
    analytics::campaign_started(game);
    return game;
}

}  // namespace ui::new_game
