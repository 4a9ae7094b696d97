// Stand-in for ui::perf_analytics: the per-thread state is real; performance reports are missing.
// The run's performance-report state, per thread, and its sending.
#pragma once

#include <optional>

#include "local/local.hpp"
#include "telemetry/hub.hpp"

namespace ui::perf_analytics {

struct Glue {
    explicit Glue(double since_start) : started(since_start) {}
    double started;
};

extern constinit local::Local<local::Cell<std::optional<Glue>>> GLUE;

void send(const telemetry::Hub& hub, Glue& glue, double since_start);

}  // namespace ui::perf_analytics
