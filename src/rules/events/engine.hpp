// Stand-in for rules::events: the events of the scenario, each one's last firing, the quest lists and the flag store are real; the interpreter's other saved keys are kept as read and the interpreter itself is a placeholder.
#pragma once

#include "base/result.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qm/qmm/event.hpp"
#include "qm/qmm/scenario.hpp"
#include "record/value.hpp"

namespace rules::events {

struct EventState {
    std::optional<std::uint64_t> last_fired;  // whole game minute
    record::Members other;                    // the keys not modelled yet, as read
    bool operator==(const EventState&) const = default;
};

struct EventEngine {
    std::vector<qm::qmm::Event> events;  // event n (from 1) is events[n - 1]; restored from the map
    std::vector<EventState> state;       // by event, like events
    std::vector<std::uint16_t> journal;    // quests under way, in the order taken
    std::vector<std::uint16_t> completed;  // quests done, in the order done
    // The flag store: each set flag's name followed by the byte 0xA0
    // (windows-1251 bytes); tests and changes are substring operations.
    std::string flags;
    record::Members other;  // the saved keys not modelled yet, as read

    // The interpreter of a scenario's events, none of them fired yet.
    static EventEngine create(const qm::qmm::Scenario& s) {
        EventEngine e;
        e.events = s.events;
        e.state.resize(s.events.size());
        return e;
    }
    // Takes the events from a freshly made engine of the same map; the
    // message says why the saved state does not belong to it.
    base::Status<std::string> restore_statics(EventEngine fresh);

    // The saved parts (the events themselves come from the map).
    bool same_saved(const EventEngine& o) const {
        return state == o.state && journal == o.journal && completed == o.completed && flags == o.flags &&
               other == o.other;
    }

    // Event n (counted from 1), or null.
    const qm::qmm::Event* event(std::uint16_t n) const {
        return n == 0 || n > events.size() ? nullptr : &events[n - 1];
    }
    const EventState* state_of(std::uint16_t n) const {
        return n == 0 || n > state.size() ? nullptr : &state[n - 1];
    }

    // Sets or clears one of the game's own plain flags ("Sea", "EnterShipyard").
    void set_engine_flag(std::string_view name, bool set) {
        if (name.size() < 2) return;  // the source game ignores one-letter flags
        size_t at = flags.find(name);
        if (set) {
            if (at == std::string::npos) {
                flags += name;
                flags += FLAG_END;
            }
        } else if (at != std::string::npos) {
            flags.erase(at, std::min(name.size() + 1, flags.size() - at));
        }
    }
    // Whether the store holds the flag.
    static bool flag_test(std::string_view flags, std::string_view name) {
        return flags.find(name) != std::string_view::npos;
    }

    static constexpr char FLAG_END = '\xA0';
};

}  // namespace rules::events
