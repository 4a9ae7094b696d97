// Stand-in for ui::saves_move: the state slot, its busy test and the settling wait are real; the move itself (offer, reading, copying) is missing.
// The one-time move of an older release's saves into the save folder, as
// the settings writer sees it: while the move works, writes are held back.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "local/local.hpp"

namespace ui::saves_move {

enum class Phase : uint8_t { Idle, Offered, Reading, Copying, Finishing, Done };

struct State {
    Phase phase = Phase::Idle;
    // Raised by the move's worker when its work is over; tick then ends the
    // working phase on the main thread.
    std::shared_ptr<std::atomic<bool>> finished;
};

inline constinit local::Local<State> STATE{[] { return State(); }};

// One of the three working phases.
inline bool busy(const State& s) {
    return s.phase == Phase::Reading || s.phase == Phase::Copying || s.phase == Phase::Finishing;
}
inline bool busy() { return busy(STATE.slot()); }

// The move's per-frame step on the main thread.
void tick();
// At exit: ticks until the move has left its working phases or the wait is
// over; true when it is no longer busy.
bool settle(std::chrono::milliseconds wait);

}  // namespace ui::saves_move
