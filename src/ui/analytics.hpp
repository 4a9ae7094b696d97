// The running session's analytics tracker, per thread. (Stand-in until the
// interface's telemetry glue arrives.)
#pragma once

#include <optional>

#include "local/local.hpp"
#include "telemetry/events.hpp"

namespace ui::analytics {

extern constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER;

}  // namespace ui::analytics
