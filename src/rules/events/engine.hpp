// Stand-in for rules::events: the scenario's events, each one's last firing, the quest lists and the plain flags are real; the interpreter is missing.
// The map-event interpreter's state, as far as the journal, the chronicle
// texts and the ships read it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // The flag store: each set flag's name followed by the byte 0xA0
    // (windows-1251 bytes); tests and changes are substring operations.
    std::string flags;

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
