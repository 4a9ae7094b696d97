// Stand-in for ui::mobile: the recheck request is a slot that nothing reads until the phone build looks for the install again.
#pragma once

#include "core/local/local.hpp"

namespace ui::mobile {

// "Check again" was pressed: look for the install once more.
inline constinit local::Local<bool> RECHECK{[] { return false; }};

}  // namespace ui::mobile
