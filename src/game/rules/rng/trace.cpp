#include "game/rules/rng/trace.hpp"

namespace rules::rng::trace {

void trace_draw(uint32_t state, int32_t bound, Site site) {
    DRAWS.with_borrow_mut([&](std::optional<std::vector<Draw>>& d) {
        if (d) d->push_back({site, state, bound});
    });
}

}  // namespace rules::rng::trace
