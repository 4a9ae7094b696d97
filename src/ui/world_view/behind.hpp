// The hook that draws the map and its bar behind a window over the map: the
// App sets it for the frame while it has a game.
#pragma once

#include <cstdint>
#include <functional>

#include "local/local.hpp"

namespace ui::world_view {

inline constinit local::Local<std::function<void(uint8_t)>> BACKDROP{[] { return std::function<void(uint8_t)>(); }};

}  // namespace ui::world_view
