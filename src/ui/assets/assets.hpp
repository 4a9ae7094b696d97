// Stand-in for ui::assets: Assets draws a tinted placeholder square for every portrait and item icon; the art holder's pictures are missing.
#pragma once

#include <cstdint>

#include "ui/shell/geometry.hpp"

namespace ui::assets {

class Assets {
public:
    void draw_item(uint32_t item, float x, float y, float size) const;
    void draw_portrait(uint32_t unit, int variant, shell::Rect rect) const;
};

}  // namespace ui::assets
