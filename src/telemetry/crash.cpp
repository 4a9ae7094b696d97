// Stand-in for telemetry: only the panicked mark.
#include "telemetry/crash.hpp"

#include "diag/panic.hpp"
#include "telemetry/native.hpp"

namespace telemetry::crash {

std::atomic<bool> PANICKED{false};

void note_panic(std::string_view) noexcept { PANICKED.store(true); }

void observe_panics() { diag::observe_panics({native::copy_panic, note_panic}); }

namespace {

// Panics raised before start-up registers (static set-up, tests) are kept too.
[[maybe_unused]] const bool OBSERVING = (observe_panics(), true);

}  // namespace

}  // namespace telemetry::crash
