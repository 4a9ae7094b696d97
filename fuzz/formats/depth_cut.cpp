// Any small picture and depth map through the card cutting: no crash, no
// cards or two to eight, every index below its card's vertex count, feet on
// tenths and sorted far to near.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/depth/cut/cut.hpp"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t w = 1 + data[0] % 48, h = 1 + data[1] % 48;
    data += 2;
    size -= 2;
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(4) * w * h);
    std::vector<float> depth(size_t(w) * h);
    // Each pixel from two bytes: alpha, then a depth level.
    for (size_t i = 0; i < depth.size(); ++i) {
        const uint8_t a = size ? data[(2 * i) % size] : 0, d = size ? data[(2 * i + 1) % size] : 0;
        im.rgba[4 * i + 3] = a & 0x80 ? 255 : a;
        depth[i] = float(d % 16) / 15.0f;
    }
    const std::vector<depth::cut::Card> cards = depth::cut::cut(im, depth);
    check(cards.empty() || (cards.size() >= 2 && cards.size() <= 8));
    for (size_t c = 0; c < cards.size(); ++c) {
        const auto& k = cards[c];
        check(!k.tris.empty() && k.tris.size() % 3 == 0 && !k.ground);
        for (uint16_t t : k.tris) check(t < k.verts.size());
        for (float f : k.foot) check(f == float(std::nearbyint(double(f) * 10) / 10));
        if (c > 0) check(cards[c - 1].foot[1] <= k.foot[1]);
    }
    return 0;
}
