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

// With a game and recording on: pumps the game's session, or starts one
// (resuming the replay a loaded save points into) for a game that has none.
// With recording off, or without a game, closes the live session. `serial`
// tells a new game from the one the session was started for. A start that
// fails is dropped without a word and tried again the next frame.
void follow(rules::playthrough::Game* game, uint64_t serial, const settings::Settings& settings);
// At exit: closes the live session with the game's last state.
void quit(rules::playthrough::Game* game);

// What follow keeps between frames (the tests' helper forgets all but the
// live session).
namespace detail {
struct State {
    // The game the live session records, by serial.
    std::optional<uint64_t> live_for;
    // The install hash, worked out once per install folder.
    std::optional<std::filesystem::path> hashed_install;
    std::optional<uint64_t> hash;
};
inline constinit local::Local<State> STATE{[] { return State(); }};
}  // namespace detail

}  // namespace ui::recording
