// The alternate signal stack of a thread: 64 KiB, so a crash handler still
// runs after a stack overflow. Every thread started by `spawn` gets one
// when it is named; the main thread's comes with the crash handler.
#pragma once

namespace diag {

// Once per thread; freed when the thread ends.
void alt_signal_stack();

}  // namespace diag
