// Stand-in for ui::perf_log: only the driver-string lookup is real, answered by the window shell; the performance log replaces it.
#pragma once

#include <string>

#include "ui/shell/gl_string.hpp"

namespace ui::perf_log {

inline std::string gl_string(unsigned name) { return shell::gl_string(name); }

}  // namespace ui::perf_log
