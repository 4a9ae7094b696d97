// Stand-in for ui::items_view: only the army sheet's grouping and sorting slots, which a new game resets.
#pragma once

#include <cstdint>

#include "local/local.hpp"

namespace ui::items_view {

inline constinit local::Local<uint8_t> GROUP{[] { return uint8_t(0); }};
inline constinit local::Local<uint8_t> SORT{[] { return uint8_t(0); }};

}  // namespace ui::items_view
