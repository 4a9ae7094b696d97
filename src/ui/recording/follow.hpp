// Stand-in for ui::recording: the driver follows the record-game setting as the recording session describes it; the replay list and the watch screen come with the replay screens.
// The recording of the game in play into a replay file, driven once a frame.
#pragma once

#include <cstdint>

#include "ui/audio/settings.hpp"

namespace rules::game {
class Game;
}

namespace ui::recording {

// With a game and recording on: pumps the game's session, or starts one
// (resuming the replay a loaded save points into) for a game that has none.
// With recording off, or without a game, closes the live session. `serial`
// tells a new game from the one the session was started for.
void follow(rules::game::Game* game, uint64_t serial, const audio::Settings& settings);
// At exit: closes the live session with the game's last state.
void quit(rules::game::Game* game);

}  // namespace ui::recording
