// Stand-in for telemetry: only the panicked mark.
#include "telemetry/crash.hpp"

namespace telemetry::crash {

std::atomic<bool> PANICKED{false};

void note_panic(std::string_view) noexcept { PANICKED.store(true); }

}  // namespace telemetry::crash
