// The list of the armies the player can see, hanging below the minimap: a
// coloured dot and a name a row; a press sends the camera to the army, the
// wheel scrolls a list longer than the room below the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/map/minimap/window.hpp"

namespace ui::minimap {

inline constinit local::Local<size_t> LIST_TOP{[] { return size_t(0); }};

// Row height in pixels: round(18 k), at least 14.
float row_height(float k);
std::optional<Rect> list_area(const rules::playthrough::Game& game, Rect outer, float bottom);
bool list_under_pointer(const rules::playthrough::Game& game, Rect outer, float bottom);
// A list's top row after a wheel turn v (up for v > 0), kept within the n
// entries with q rows shown: the army list's LIST_TOP, the custom battle's lists.
size_t scrolled_top(size_t top, float v, size_t n, size_t q);
// The longest prefix, cut at whole characters, that fits with "…".
std::string shortened(std::string_view name, float width, float size);
std::optional<MapXY> army_list(const rules::playthrough::Game& game, Rect outer, std::string_view fallback,
                               float bottom);

}  // namespace ui::minimap
