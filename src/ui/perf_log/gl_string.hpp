// Stand-in for ui::perf_log until the performance log arrives: only its
// driver-string lookup, which the window shell answers.
#pragma once

#include <string>

#include "ui/shell/gl_string.hpp"

namespace ui::perf_log {

inline std::string gl_string(unsigned name) { return shell::gl_string(name); }

}  // namespace ui::perf_log
