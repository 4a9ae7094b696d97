#include "formats/qm/gfx/atlas.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace qm::gfx {

Image quantize_565(Image im) {
    uint8_t* p = im.rgba.data();
    for (size_t i = 0; i + 3 < im.rgba.size(); i += 4) {
        p[i] = uint8_t((p[i] & 0xf8) | p[i] >> 5);
        p[i + 1] = uint8_t((p[i + 1] & 0xfc) | p[i + 1] >> 6);
        p[i + 2] = uint8_t((p[i + 2] & 0xf8) | p[i + 2] >> 5);
    }
    return im;
}

Image key_bottom_left_565(Image picture) {
    Image im = quantize_565(std::move(picture));
    if (im.width == 0 || im.height == 0 || im.rgba.size() < 4ull * im.width * im.height) return im;
    const uint8_t* k = im.rgba.data() + 4ull * (uint64_t(im.height) - 1) * im.width;
    const uint8_t key[3] = {k[0], k[1], k[2]};
    uint8_t* p = im.rgba.data();
    for (size_t i = 0; i + 3 < im.rgba.size(); i += 4)
        if (p[i] == key[0] && p[i + 1] == key[1] && p[i + 2] == key[2]) std::memset(p + i, 0, 4);
    return im;
}

std::optional<Atlas> pack_atlas(const std::vector<Image>& pics, uint32_t aw) {
    std::vector<size_t> order(pics.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pics[a].height != pics[b].height) return pics[a].height > pics[b].height;
        return pics[a].width > pics[b].width;
    });
    Atlas out;
    out.places.resize(pics.size());
    uint64_t cursor = 0, top = 0, shelf = 0;
    for (size_t i : order) {
        uint64_t w = pics[i].width, h = pics[i].height;
        if (uint64_t(aw) < w + 2) return std::nullopt;
        if (uint64_t(aw) < cursor + w + 2) {
            top += shelf + 2;
            cursor = 0;
            shelf = h;
        } else {
            shelf = std::max(shelf, h);
        }
        out.places[i] = {uint32_t(cursor + 1), uint32_t(top + 1)};
        cursor += w + 2;
    }
    out.image = blank(aw, uint32_t(top + shelf + 2));
    uint8_t* dst = out.image.rgba.data();
    for (size_t i = 0; i < pics.size(); ++i) {
        const Image& p = pics[i];
        if (p.width == 0 || p.height == 0 || p.rgba.size() < 4ull * p.width * p.height) continue;
        auto [px, py] = out.places[i];
        for (int64_t dy = -1; dy <= int64_t(p.height); ++dy) {
            int64_t sy = std::clamp<int64_t>(dy, 0, int64_t(p.height) - 1);
            const uint8_t* src = p.rgba.data() + 4 * uint64_t(sy) * p.width;
            uint8_t* row = dst + 4 * ((uint64_t(py) + dy) * aw + px);
            std::memcpy(row - 4, src, 4);
            std::memcpy(row, src, 4ull * p.width);
            std::memcpy(row + 4ull * p.width, src + 4ull * (p.width - 1), 4);
        }
    }
    return out;
}

}  // namespace qm::gfx
