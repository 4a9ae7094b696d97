// The driver's strings (renderer, version) of the current GL context.
#pragma once

#include <string>

namespace ui::shell {

// "unknown" without a context or a string.
std::string gl_string(unsigned name);

}  // namespace ui::shell
