// Stand-in for rules::recording: the entry's payload (a player action, or a plain engine outcome) and its stamp are real; the stream itself is missing.
// The recording stream's entries.
#pragma once

#include <cstdint>
#include <variant>

#include "rules/recording/actions.hpp"

namespace rules::recording::stream {

struct Stamp {
    int64_t next_action_id = 0;
    int32_t tick = 0;
    bool operator==(const Stamp&) const = default;
};

// An engine outcome a replay must reproduce (music rotation, battle start…).
struct EngineOutcome {
    uint8_t kind = 0;
    int64_t value = 0;
    bool operator==(const EngineOutcome&) const = default;
};

using Payload = std::variant<EngineOutcome, actions::PlayerAction>;

struct Entry {
    Payload payload;
    Stamp stamp;
    bool operator==(const Entry&) const = default;
};

}  // namespace rules::recording::stream
