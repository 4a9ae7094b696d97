// Stand-in for ui::saves_move: only the end of a working phase.
#include "ui/saves_move/saves_move.hpp"

#include <thread>

namespace ui::saves_move {

void tick() {
    State& s = STATE.slot();
    if (busy(s) && s.finished && s.finished->load()) {
        s.phase = Phase::Done;
        s.finished.reset();
    }
}

bool settle(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        tick();
        if (!busy()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace ui::saves_move
