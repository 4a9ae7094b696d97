// The recording of the game in play into a replay file, driven once a frame.
#pragma once

#include <cstdint>

#include "ui/kit/audio/settings.hpp"

namespace rules::game {
class Game;
}

namespace ui::recording {

// A failed install hash or session start is tried again after this long.
inline constexpr double RETRY_SECONDS = 10.0;

// With a game and recording on: pumps the game's session, or starts one
// (resuming the replay a loaded save points into) for a game that has none.
// With recording off, or without a game, closes the live session. `serial`
// tells a new game from the one the session was started for.
void follow(rules::game::Game* game, uint64_t serial, const audio::Settings& settings);
// The same at a given time in seconds (the frame's steady clock).
void follow_at(rules::game::Game* game, uint64_t serial, const audio::Settings& settings, double now);
// At exit: closes the live session with the game's last state.
void quit(rules::game::Game* game);
// The live session records the game of this serial.
bool recording(uint64_t serial);
// Forgets the retry wait and the cached install hash (a new install or test).
void reset();

}  // namespace ui::recording
