// One item described in a box: its icon (in two of the four layouts), its
// name, who may use it, its description, effects and bonus. Kind 0 is the
// market's card, 1 the hero window's plain box, 2 the tooltip, 3 the phone
// market's wide box. Item ids from saves and packs may be unknown: they show
// "?" and no icon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/kit/controls/assets/assets.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::item_text {

struct Line {
    std::string text;
    bool last = false;  // the wrapper's row flag
    shell::Color color;
    float size = 0;
    uint8_t face = 0;
};

// The label key of who may use an item of a kind with a use value; none
// for an item anyone may use.
std::optional<std::string_view> restriction_key(uint8_t kind, uint8_t use);

std::vector<Line> lines_at(const rules::playthrough::Game* game, uint32_t item, bool tooltip, float width, float scale,
                           float text_factor, float size_factor);
// The height the lines take: the sum of round(1.15 x size).
float lines_height(const std::vector<Line>& lines);
std::pair<float, float> tooltip_size(const rules::playthrough::Game* game, uint32_t item, float scale);
void draw(const rules::playthrough::Game* game, const assets::Assets& assets, uint32_t item, shell::Rect rect, int kind,
          float scale);

}  // namespace ui::item_text
