// Stand-in for rules::recording: the scope is real; the outermost scope notes the action's command in a per-thread list in place of the stream.
// The recording scope every player action opens, so that it is recorded
// exactly once, at the outermost level.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rules::game {
class Game;
}

namespace rules::recording::actions {

// A recorded player action as the recording stream carries it; its text may
// own heap memory.
// Stand-in for rules::recording: only the command is real; the action's own fields are missing.
struct PlayerAction {
    std::string command;
    bool operator==(const PlayerAction&) const = default;
};

struct Recorded {
    std::string action;
    std::vector<int64_t> args;
    bool operator==(const Recorded&) const = default;
};

class Scope {
public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

private:
    friend Scope scope(game::Game&, std::string_view, std::initializer_list<int64_t>);
    friend Scope battle_scope(std::string_view, std::initializer_list<int64_t>);
    Scope() = default;
};

// Raises the recording depth; only the outermost scope records.
[[nodiscard]] Scope scope(game::Game& game, std::string_view action, std::initializer_list<int64_t> args);

// The scope of one battle command: recorded only at the outermost level and
// while the battle engine itself is not acting (hook::EngineScope).
[[nodiscard]] Scope battle_scope(std::string_view action, std::initializer_list<int64_t> args);

// What the outermost scopes of this thread recorded, oldest first.
const std::vector<Recorded>& recorded();
void clear_recorded();

}  // namespace rules::recording::actions
