// The recording of the game in play into a replay file, driven once a frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::recording {

// A failed install hash or session start is tried again after this long.
inline constexpr double RETRY_SECONDS = 10.0;

// With a game and recording on: pumps the game's session, or starts one
// (resuming the replay a loaded save points into) for a game that has none.
// With recording off, or without a game, closes the live session. `serial`
// tells a new game from the one the session was started for.
void follow(rules::playthrough::Game* game, uint64_t serial, const settings::Settings& settings);
// The same at a given time in seconds (the frame's steady clock).
void follow_at(rules::playthrough::Game* game, uint64_t serial, const settings::Settings& settings, double now);
// At exit: closes the live session with the game's last state.
void quit(rules::playthrough::Game* game);

// What follow keeps between frames (the tests' helper forgets all but the
// live session).
namespace detail {
struct State {
    // The game the live session records, by serial.
    std::optional<uint64_t> live_for;
    // No new try before this time after a failure.
    double retry_at = -1e300;
    // The failure already logged, so a retry that fails alike stays quiet.
    std::string logged;
    // The install hash, worked out once per install folder.
    std::optional<std::filesystem::path> hashed_install;
    std::optional<uint64_t> hash;
};
inline constinit local::Local<State> STATE{[] { return State(); }};
}  // namespace detail

}  // namespace ui::recording
