// Stand-in for ui::photo: REQUEST is the slot the in-game menu raises; photo mode itself is missing.
// Photo mode's request slot.
#pragma once

#include "local/local.hpp"

namespace ui::photo {

inline constinit local::Local<bool> REQUEST{[] { return false; }};

}  // namespace ui::photo
