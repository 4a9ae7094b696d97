// The driver's strings, as the performance log and telemetry read them.
#pragma once

#include "ui/kit/reports/perf_log/perf_log.hpp"
