// Stand-in for rules::events: restore_statics checks only the number of events and takes the map's events.
#include <string>

#include "rules/events/engine.hpp"

namespace rules::events {

base::Status<std::string> EventEngine::restore_statics(EventEngine fresh) {
    if (state.size() != fresh.events.size())
        return base::err(std::to_string(state.size()) + " events saved, the map has " +
                         std::to_string(fresh.events.size()));
    events = std::move(fresh.events);
    return base::Unit{};
}

}  // namespace rules::events
