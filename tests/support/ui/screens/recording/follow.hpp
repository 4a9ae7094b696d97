// The recording's state as the tests see it: whether the live session
// records a game, and forgetting the retry wait, logged failure and cached
// install hash while keeping which game the session records.
#pragma once

#include <cstdint>

#include "game/rules/recording/drive.hpp"
#include "ui/screens/recording/follow.hpp"

namespace morvek_test {

// The live session records the game of this serial.
inline bool records_game(uint64_t serial) {
    return rules::recording::session::driving() && ui::recording::detail::STATE.slot().live_for == serial;
}

inline void forget_recording_waits() {
    auto& st = ui::recording::detail::STATE.slot();
    const auto live = st.live_for;
    st = ui::recording::detail::State();
    st.live_for = live;
}

}  // namespace morvek_test
