// The install help's "Check again": a request the App takes (take_recheck) to look for the install once more.
#pragma once

#include "core/local/local.hpp"

namespace ui::mobile {

// "Check again" was pressed: look for the install once more.
inline constinit local::Local<bool> RECHECK{[] { return false; }};

}  // namespace ui::mobile
