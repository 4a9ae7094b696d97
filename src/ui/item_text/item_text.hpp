// Stand-in for ui::item_text: tooltip_size gives a fixed box and draw shows the item's name; the full item card is missing.
#pragma once

#include <cstdint>
#include <utility>

#include "ui/assets/assets.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::game {
class Game;
}

namespace ui::item_text {

std::pair<float, float> tooltip_size(const rules::game::Game* game, uint32_t item, float scale);
void draw(const rules::game::Game* game, const assets::Assets& assets, uint32_t item, shell::Rect rect, int style,
          float scale);

}  // namespace ui::item_text
