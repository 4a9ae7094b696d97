// The title backdrop's enlarger from any bytes: a picture whose row length,
// rectangle and target come from the input (the rectangle may lie past the
// picture, its numbers past 32 bits' products), its bytes possibly fewer
// than it claims, and a rectangle of any float bits for the key. Nothing is
// read outside the bytes; an answer is always the target's size, opaque.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "ui/kit/controls/menu_backdrop/enlarge.hpp"
#include "ui/kit/controls/menu_backdrop/key.hpp"

namespace {

uint32_t take(const uint8_t*& data, size_t& size, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    size_t n = size;
    const uint32_t flags = take(p, n, 1);
    // Small row lengths and targets keep each run quick; large numbers come
    // in through the rectangle, where enlarge must refuse them.
    const uint32_t row = take(p, n, 1);
    ui::menu_backdrop::Rect r;
    r.x = take(p, n, flags & 1 ? 4 : 1);
    r.y = take(p, n, flags & 2 ? 4 : 1);
    r.w = take(p, n, 1) % 48;
    r.h = take(p, n, 1) % 48;
    const uint32_t tw = take(p, n, 1) % 96, th = take(p, n, 1) % 96;
    std::vector<uint8_t> px;
    if (flags & 4) {
        px.assign(p, p + n);
    } else {
        px.resize(size_t(row) * 48 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = n ? p[i % n] : uint8_t(i);
    }
    if (const auto out = ui::menu_backdrop::enlarge(px, row, r, tw, th)) {
        if (out->size() != size_t(tw) * th * 4) std::abort();
        for (size_t i = 3; i < out->size(); i += 4)
            if ((*out)[i] != 255) std::abort();
    }
    // The key from a rectangle of raw float bits (NaN, infinities, huge).
    float f[4] = {0, 0, 0, 0};
    for (float& v : f) v = std::bit_cast<float>(take(p, n, 4));
    (void)ui::menu_backdrop::key_of(f[0], f[1], f[2], f[3], tw, th);
    (void)ui::menu_backdrop::target_side(f[0], f[1]);
    return 0;
}
