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

// None while tracing is off.
inline constinit local::Local<local::Cell<std::optional<std::vector<Draw>>>> DRAWS{
    [] { return local::Cell<std::optional<std::vector<Draw>>>(); }};

void trace_draw(uint32_t state, int32_t bound, std::source_location site = std::source_location::current());

}  // namespace rules::rng::trace
