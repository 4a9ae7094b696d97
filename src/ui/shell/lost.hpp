// The window or its display gone from under the program: the window
// destroyed from outside, the display's server ended or out of reach. No
// later frame can come, so the run ends where the platform tells of it.
#pragma once

#include <functional>
#include <string_view>

namespace ui::shell {

// The program's end for it (its orderly exit), which does not return. Until
// one is set the platform's own end follows.
void on_lost(std::function<void(std::string_view why)> end);

// The platform layer's report; returns only when no end is set, or when an
// end is already under way.
void lost(std::string_view why);

}  // namespace ui::shell
