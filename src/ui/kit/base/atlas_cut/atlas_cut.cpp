#include "ui/kit/base/atlas_cut/atlas_cut.hpp"

#include <algorithm>
#include <cstring>

namespace ui::atlas_cut {

namespace {
bool whole(const qm::gfx::Image& p) { return p.rgba.size() == size_t(p.width) * p.height * 4; }
}  // namespace

Box picture_box(const qm::gfx::Image& p, std::optional<std::span<const uint8_t>> extra) {
    const uint32_t w = p.width, h = p.height;
    if (w == 0 || h == 0 || !whole(p)) return {0, 0, w, h};
    uint32_t min_x = w, min_y = h, max_x = 0, max_y = 0;
    bool any = false;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const bool seen = p.rgba[i * 4 + 3] != 0 || (extra && i < extra->size() && (*extra)[i] != 0);
            if (!seen) continue;
            any = true;
            min_x = std::min(min_x, x), min_y = std::min(min_y, y);
            max_x = std::max(max_x, x), max_y = std::max(max_y, y);
        }
    if (!any) return {0, 0, w, h};
    return {min_x > 0 ? min_x - 1 : 0, min_y > 0 ? min_y - 1 : 0, std::min(max_x + 2, w), std::min(max_y + 2, h)};
}

qm::gfx::Image crop(const qm::gfx::Image& p, Box b) {
    const uint32_t w = whole(p) ? p.width : 0, h = whole(p) ? p.height : 0;
    b.x1 = std::min(b.x1, w), b.y1 = std::min(b.y1, h);
    b.x0 = std::min(b.x0, b.x1), b.y0 = std::min(b.y0, b.y1);
    qm::gfx::Image out = qm::gfx::blank(b.x1 - b.x0, b.y1 - b.y0);
    const size_t row = size_t(out.width) * 4;
    for (uint32_t y = b.y0; y < b.y1; ++y)
        if (row) std::memcpy(out.rgba.data() + size_t(y - b.y0) * row, p.rgba.data() + (size_t(y) * w + b.x0) * 4, row);
    return out;
}

Cut cut_of(const Placed& placed) {
    const qm::gfx::Image& p = *placed.picture;
    const Box b = picture_box(p, placed.extra);
    const float bw = float(b.x1 - b.x0), bh = float(b.y1 - b.y0);
    return {placed.source_x + float(b.x0),
            placed.source_y + float(b.y0),
            bw,
            bh,
            float(b.x0),
            float(b.y0),
            bw,
            bh,
            placed.source_x,
            placed.source_y,
            float(p.width),
            float(p.height),
            float(p.width),
            float(p.height)};
}

std::vector<Cut> cuts(std::span<const Placed> pictures) {
    std::vector<Cut> out;
    out.reserve(pictures.size());
    for (const Placed& p : pictures) out.push_back(cut_of(p));
    return out;
}

std::optional<RegionCut> region_cut(const std::array<uint8_t, 12>& id, uint32_t rx, uint32_t ry, uint32_t rw,
                                    uint32_t rh, const Layer& layer0, const Layer& layer1) {
    const uint32_t aw = layer0.width, ah = layer0.height;
    const uint32_t rows = ry < ah ? std::min(ah - ry, rh) : 0, cols = rx < aw ? std::min(aw - rx, rw) : 0;
    if (rows == 0 || cols == 0) return std::nullopt;
    std::optional<Box> u;
    for (const Layer* layer : {&layer0, &layer1}) {
        if (layer->width != aw || layer->height != ah || layer->rgba.size() != size_t(aw) * ah * 4) continue;
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < cols; ++x) {
                if (layer->rgba[(size_t(ry + y) * aw + rx + x) * 4 + 3] == 0) continue;
                if (!u) u = Box{x, y, x + 1, y + 1};
                u->x0 = std::min(u->x0, x), u->y0 = std::min(u->y0, y);
                u->x1 = std::max(u->x1, x + 1), u->y1 = std::max(u->y1, y + 1);
            }
    }
    if (!u) return std::nullopt;
    const float bw = float(u->x1 - u->x0), bh = float(u->y1 - u->y0);
    return RegionCut{id,
                     {float(rx + u->x0), float(ry + u->y0), bw, bh, float(u->x0), float(u->y0), bw, bh, float(rx),
                      float(ry), float(rw), float(rh), float(rw), float(rh)}};
}

}  // namespace ui::atlas_cut
