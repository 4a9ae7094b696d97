// The optional trace of the random generator's draws, which the differential
// tests switch on to find where two runs part: call site, state before the
// draw and bound.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <vector>

#include "local/local.hpp"

namespace rules::rng::trace {

struct Draw {
    std::source_location site;
    uint32_t state = 0;
    int32_t bound = 0;
};

using Trace = local::Cell<std::optional<std::vector<Draw>>>;

// None while tracing is off.
inline constinit local::Local<Trace> DRAWS{[] { return Trace(); }};

// Appends a draw when tracing is on.
void trace_draw(uint32_t state, int32_t bound, std::source_location site = std::source_location::current());

// Whether this thread's trace list is present; inline, as every draw asks.
inline bool tracing() {
    return DRAWS.slot().borrow([](const std::optional<std::vector<Draw>>& d) { return d.has_value(); });
}

}  // namespace rules::rng::trace
