// A forked child's panic state as a fresh process has it: the first panic of
// the process keeps the native hook's copy and marks the process panicked,
// and any earlier test of the parent may have been that first panic.
#pragma once

#include "services/telemetry/native.hpp"

namespace morvek_test {

inline void fresh_panic_state() {
    using namespace telemetry::native;
    HOOK_ENTRIES = 0;
    HOOK_MSG_CLAIMED = false;
    HOOK_MSG_LEN = 0;
    PANICKED = false;
}

}  // namespace morvek_test
