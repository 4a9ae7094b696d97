#include "rules/rng/trace.hpp"

namespace rules::rng::trace {

void trace_draw(uint32_t state, int32_t bound, std::source_location site) {
    DRAWS.with_borrow_mut([&](std::optional<std::vector<Draw>>& d) {
        if (d) d->push_back({site, state, bound});
    });
}

bool tracing() {
    return DRAWS.with_borrow([](const std::optional<std::vector<Draw>>& d) { return d.has_value(); });
}

}  // namespace rules::rng::trace
