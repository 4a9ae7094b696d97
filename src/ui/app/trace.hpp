// A record of the steps the App's frame ran, in order, for tests that check
// the frame's order: off (nothing recorded) unless a test switches it on.
// Frame steps are numbered 1 to 31, the switch's 101 to 113.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/local/local.hpp"

namespace ui::app {

inline constinit local::Local<std::optional<std::vector<uint16_t>>> TRACE{
    [] { return std::optional<std::vector<uint16_t>>(); }};

inline void mark(uint16_t step) {
    if (auto& t = TRACE.slot()) t->push_back(step);
}

// The art warm-up of one frame with a budget of 4 ms: the debt left by a
// long warm-up is paid off 4 ms a frame first, and nothing is warmed while
// any remains. `warm` gets the budget and answers the milliseconds it used.
template <class Warm>
double warm_up(double debt_ms, Warm&& warm) {
    debt_ms = debt_ms > 4 ? debt_ms - 4 : 0;
    if (debt_ms > 0) return debt_ms;
    const double used = warm(4.0);
    return used > 4 ? used - 4 : 0;
}

}  // namespace ui::app
