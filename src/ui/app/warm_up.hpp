// The art warm-up of one frame with a budget of 4 ms: the debt left by a
// long warm-up is paid off 4 ms a frame first, and nothing is warmed while
// any remains. `warm` gets the budget and answers the milliseconds it used.
#pragma once

namespace ui::app {

template <class Warm>
double warm_up(double debt_ms, Warm&& warm) {
    debt_ms = debt_ms > 4 ? debt_ms - 4 : 0;
    if (debt_ms > 0) return debt_ms;
    const double used = warm(4.0);
    return used > 4 ? used - 4 : 0;
}

}  // namespace ui::app
