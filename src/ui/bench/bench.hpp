// Stand-in for ui::bench: the phase slot the settings writer reads is real; the performance test is missing.
// The performance test's phase: while a run is under way it has changed the
// settings for its measurements and puts the user's back when it ends.
#pragma once

#include "local/local.hpp"

namespace ui::bench {

struct Phase {
    bool running = false;
};

inline constinit local::Local<local::Cell<Phase>> PHASE{[] { return local::Cell<Phase>(); }};

inline bool running() {
    return PHASE.with_borrow([](const Phase& p) { return p.running; });
}

}  // namespace ui::bench
