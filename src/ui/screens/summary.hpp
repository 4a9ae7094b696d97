// Stand-in for ui::summary: the summary page is not built, so opening it gives none and game ends go on as without it.
#pragma once

#include <cstdint>

#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}

namespace ui::summary {

// The page for a game, with what follows it (2 a victory, 3 a defeat).
inline ScreenResult open(const rules::game::Game&, uint8_t, bool) { return std::nullopt; }

}  // namespace ui::summary
