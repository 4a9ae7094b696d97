// Stand-in until performance reports arrive.
#include "ui/perf_analytics.hpp"

namespace ui::perf_analytics {

constinit local::Local<local::Cell<std::optional<Glue>>> GLUE{[] { return local::Cell<std::optional<Glue>>{}; }};

void send(const telemetry::Hub&, Glue&, double) {}

}  // namespace ui::perf_analytics
