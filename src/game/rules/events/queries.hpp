// What the game asks of the map-event interpreter before it runs a building
// entry again: whether one of its messages or questions is on screen, and
// whether the map has ended in victory or defeat.
#pragma once

#include "game/rules/events/engine.hpp"

namespace rules::events {

inline bool busy(const EventEngine& e) { return e.window.has_value() || e.pending.has_value(); }
inline bool finishing(const EventEngine& e) { return e.ended.has_value(); }

}  // namespace rules::events
