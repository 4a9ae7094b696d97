#include "ui/kit/base/subtract16/subtract16.hpp"

#include <algorithm>

namespace ui::subtract16 {

Tables build() {
    Tables t;
    t.low.resize(65536);
    t.high.resize(65536 * 4 + 4);
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t s = 0; s < 256; ++s) {
            const int blue = std::max(int(b & 31) - int(s & 31), 0);
            const int gb = int(b >> 5), gs = int(s >> 5);
            const uint16_t borrow = gb < gs ? 2 : 0;
            t.low[b << 8 | s] = uint16_t(borrow << 8 | ((gb - gs) & 7) << 5 | blue);
            const int red = std::max(int(b >> 3) - int(s >> 3), 0);
            const int hb = int(b & 7), hs = int(s & 7);
            uint8_t* e = &t.high[(b << 8 | s) << 2];
            e[0] = hb >= hs ? 0xFF : 0x1F;
            e[1] = uint8_t(red << 3 | (hb >= hs ? hb - hs : 0));
            e[2] = hb > hs ? 0xFF : 0x1F;
            e[3] = uint8_t(red << 3 | (hb > hs ? hb - hs - 1 : 0));
        }
    return t;
}

uint16_t subtract_channels(uint16_t b, uint16_t s) {
    const int r = std::max(int(b >> 11) - int(s >> 11), 0);
    const int g = std::max(int((b >> 5) & 63) - int((s >> 5) & 63), 0);
    const int bl = std::max(int(b & 31) - int(s & 31), 0);
    return uint16_t(r << 11 | g << 5 | bl);
}

}  // namespace ui::subtract16
