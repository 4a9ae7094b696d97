// Stand-in for ui::assets: placeholder squares tinted by the id.
#include "ui/assets/assets.hpp"

#include "ui/chrome/draw.hpp"

namespace ui::assets {

namespace {
shell::Color tint(uint32_t id) {
    return {0.35f + float(id * 37 % 50) / 100, 0.3f + float(id * 53 % 40) / 100, 0.3f + float(id * 71 % 60) / 100, 1};
}
}  // namespace

void Assets::draw_item(uint32_t item, float x, float y, float size) const {
    chrome::fill({x, y, size, size}, tint(item));
    chrome::outline({x, y, size, size}, 1, {0.1f, 0.08f, 0.05f, 1});
}

void Assets::draw_portrait(uint32_t unit, int, shell::Rect rect) const {
    chrome::fill(rect, tint(unit + 7));
}

}  // namespace ui::assets
