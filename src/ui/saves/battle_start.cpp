#include "ui/saves/battle_start.hpp"

#include <memory>

#include "diag/log.hpp"
#include "rules/game/game.hpp"
#include "ui/battle_view/battle_view.hpp"

namespace ui::saves {

Screen battle(rules::game::Game& game) {
    diag::log("autosave: not written before the battle (saves are not written by the program yet)");
    rules::battle::Battle b = game.start_battle();
    b.begin();
    auto view = std::make_shared<battle_view::BattleView>(battle_view::BattleView::unbegun(std::move(b)));
    view->can_retreat = game.can_retreat();
    return Screen(screen::Battle{std::move(view)});
}

void autosave_at_noon(const rules::game::Game& game, const std::string& label) {
    diag::play(game.clock.label(), "AUTOSAVE " + label + " (not written yet)");
}

}  // namespace ui::saves
