// Stand-in for ui::analytics: the per-thread slot is real; the telemetry glue is missing.
// The running session's analytics tracker, per thread.
#pragma once

#include <optional>

#include "local/local.hpp"
#include "telemetry/events.hpp"

namespace ui::analytics {

extern constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER;

}  // namespace ui::analytics
