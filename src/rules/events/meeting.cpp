// Stand-in for rules::events: meeting_waiting is a placeholder that never finds a meeting.
#include "rules/events/engine.hpp"

namespace rules::events {

bool EventEngine::meeting_waiting(std::uint8_t) const { return false; }

}  // namespace rules::events
