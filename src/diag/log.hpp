// The run log. (Start-up placeholder: writes to the standard error until the
// log file arrives.)
#pragma once

#include <string_view>

namespace diag {

void log(std::string_view text);
void step(std::string_view text);

}  // namespace diag
