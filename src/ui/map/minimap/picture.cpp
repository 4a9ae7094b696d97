#include "ui/map/minimap/picture.hpp"

#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/terrain/plain_colours.hpp"

namespace ui::minimap {

void picture(const std::vector<uint8_t>& codes, uint32_t w, uint32_t h, shell::Rect dest) {
    if (w == 0 || h == 0 || codes.size() < std::size_t(w) * h) return;
    const float cw = dest.w / float(w), ch = dest.h / float(h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w;) {
            const uint8_t code = codes[std::size_t(y) * w + x];
            uint32_t end = x + 1;
            while (end < w && codes[std::size_t(y) * w + end] == code) ++end;
            const auto& c = terrain::plain_colour(code);
            chrome::fill({dest.x + float(x) * cw, dest.y + float(y) * ch, float(end - x) * cw, ch},
                         {float(c[0]) / 255, float(c[1]) / 255, float(c[2]) / 255, 1});
            x = end;
        }
}

}  // namespace ui::minimap
