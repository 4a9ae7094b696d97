// Stand-in for ui::holiday: the four per-thread switches of the holiday look and `on`; the look's start-up, menu and options are missing.
#pragma once

#include "local/local.hpp"

namespace ui::holiday {

inline constinit local::Local<bool> ON{[] { return false; }};
inline constinit local::Local<bool> MOD_RUNNING{[] { return false; }};
inline constinit local::Local<bool> CHEAP{[] { return false; }};
inline constinit local::Local<bool> SNOWFALL{[] { return false; }};

// The look shows only while it is on and its package runs.
inline bool on() { return ON.slot() && MOD_RUNNING.slot(); }

}  // namespace ui::holiday
