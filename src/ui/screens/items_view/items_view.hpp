// The pack's view state shared by the army sheet and the hero window: its
// group, order and search text, and the two resets other screens call.
#pragma once

#include <cstdint>
#include <string>

#include "core/local/local.hpp"

namespace ui::items_view {

inline constinit local::Local<uint8_t> GROUP{[] { return uint8_t(0); }};
inline constinit local::Local<uint8_t> SORT{[] { return uint8_t(0); }};
inline constinit local::Local<std::string> FILTER{[] { return std::string(); }};

// A new game's class choice: group and order back to "all", "as found".
inline void reset_pack_view() {
    GROUP.slot() = 0;
    SORT.slot() = 0;
}
// A switch to the world map empties the search.
inline void clear_pack_filter() { FILTER.slot().clear(); }

}  // namespace ui::items_view
