// Stand-in for ui::perf_analytics: nothing is ever sent.
#include "ui/perf_analytics.hpp"

namespace ui::perf_analytics {

constinit local::Local<local::Cell<std::optional<Glue>>> GLUE{[] { return local::Cell<std::optional<Glue>>{}; }};

void send(const telemetry::Hub&, Glue&, double) {}

}  // namespace ui::perf_analytics
