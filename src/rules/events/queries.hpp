// Stand-in for rules::events: the interpreter is never busy nor finishing and no meeting waits for any army; the interpreter's own answers replace these.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/events/engine.hpp"

namespace rules::game {
class Game;
}

namespace rules::events {

inline bool busy(const EventEngine&) { return false; }
inline bool finishing(const EventEngine&) { return false; }
inline bool meeting_waiting(const EventEngine&, const game::Game&, uint8_t) { return false; }
inline std::vector<uint8_t> meeting_marks(const EventEngine&, const game::Game&) { return {}; }

}  // namespace rules::events
