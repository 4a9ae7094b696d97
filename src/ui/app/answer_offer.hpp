// Stand-in for ui::building_view: a building's offer answered takes or turns down the village offer and ends it; the town screen's own outcome windows are missing.
// It sits beside the App until the town screen lands, since it answers with a screen.
// The answer to an offer a building made while its window is open.
#pragma once

#include <deque>

#include "rules/game/game.hpp"
#include "ui/dialogs/dialog.hpp"
#include "ui/screens/screen.hpp"

namespace ui::building_view {

inline ScreenResult answer_offer(rules::game::Game& game, bool yes, std::deque<dialog::Dialog>&) {
    if (yes) (void)game.accept_offer();
    else (void)game.decline_offer();
    game.finish_offer();
    return std::nullopt;
}

}  // namespace ui::building_view
