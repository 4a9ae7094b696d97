// Stand-in for the recorded player actions until recording is built: one
// action with its text, the part the foundations copy and move.
#pragma once

#include <string>

namespace rules::recording::actions {

struct PlayerAction {
    std::string command;
    bool operator==(const PlayerAction&) const = default;
};

}  // namespace rules::recording::actions
