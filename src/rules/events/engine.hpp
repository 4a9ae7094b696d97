// The map-event interpreter's state, as far as the journal and the chronicle
// texts read it. (Stand-in until scripted events arrive: the events of the
// scenario, each one's last firing and the quest lists.)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "qm/qmm/event.hpp"

namespace rules::events {

struct EventState {
    std::optional<std::uint64_t> last_fired;  // whole game minute
    bool operator==(const EventState&) const = default;
};

struct EventEngine {
    std::vector<qm::qmm::Event> events;  // event n (from 1) is events[n - 1]; restored from the map
    std::vector<EventState> state;       // by event, like events
    std::vector<std::uint16_t> journal;    // quests under way, in the order taken
    std::vector<std::uint16_t> completed;  // quests done, in the order done

    // Event n (counted from 1), or null.
    const qm::qmm::Event* event(std::uint16_t n) const {
        return n == 0 || n > events.size() ? nullptr : &events[n - 1];
    }
    const EventState* state_of(std::uint16_t n) const {
        return n == 0 || n > state.size() ? nullptr : &state[n - 1];
    }
};

}  // namespace rules::events
