// The recording session the interface drives on its thread: begun when a
// game starts or is loaded, pumped once a frame, closed when the game ends.
// Saves ask it for their place in the replay file.
#pragma once

#include <optional>

#include "core/local/local.hpp"
#include "game/rules/recording/session.hpp"

namespace rules::recording::session {

inline constinit local::Local<local::Cell<std::optional<Session>>> CURRENT{
    [] { return local::Cell<std::optional<Session>>(); }};

// Makes the session this thread's; one already driven is closed first.
void drive(Session s, playthrough::Game* g);
// The per-frame step: flushes entries, battle starts and due checkpoints.
void drive_frame(const playthrough::Game& g);
// Closes this thread's session (with a last checkpoint of the game, when given).
void drive_close(playthrough::Game* g);
bool driving();

}  // namespace rules::recording::session
