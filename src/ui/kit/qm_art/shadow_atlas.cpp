#include "ui/kit/qm_art/shadow_atlas.hpp"

#include <algorithm>

#include "formats/qm/gfx/atlas.hpp"
#include "ui/kit/qm_art/atlas.hpp"
#include "ui/kit/shadow/shadow.hpp"

namespace ui::qm_art {

std::optional<ShadowBytes> shadow_bytes(const std::vector<qm::gfx::ObjectSprite>& sprites) {
    std::vector<qm::gfx::Image> pictures;
    pictures.reserve(sprites.size());
    for (const auto& s : sprites) pictures.push_back(s.picture);
    const auto packed = qm::gfx::pack_atlas(pictures, SHADOW_ATLAS_WIDTH);
    if (!packed) return std::nullopt;
    ShadowBytes b;
    b.width = packed->image.width, b.height = packed->image.height;
    if (b.width == 0 || b.height == 0 || b.width >= 65536 || b.height >= 65536) return std::nullopt;
    const size_t W = b.width, H = b.height;
    b.sharp.assign(W * H * 4, 255);
    for (size_t i = 3; i < b.sharp.size(); i += 4) b.sharp[i] = 0;
    const size_t n = std::min(pictures.size(), packed->places.size());
    for (size_t i = 0; i < n; ++i) {
        const qm::gfx::Image& p = pictures[i];
        const auto [px, py] = packed->places[i];
        const std::vector<uint8_t> cover = shadow::silhouette(p);
        for (uint32_t r = 0; r < p.height && py + r < H; ++r)
            for (uint32_t c = 0; c < p.width && px + c < W; ++c)
                b.sharp[4 * ((py + r) * W + px + c) + 3] = cover[size_t(r) * p.width + c];
    }
    b.soft = b.sharp;
    shadow::blur_alpha(b.soft, b.width, b.height, 3);
    b.entries.assign(KEYS, std::nullopt);
    for (size_t i = 0; i < n; ++i) {
        const qm::gfx::Image& p = pictures[i];
        const auto [px, py] = packed->places[i];
        const uint32_t ww = std::min<uint32_t>(b.width - px, p.width), wh = std::min<uint32_t>(b.height - py, p.height);
        uint32_t x0 = ww, y0 = wh, x1 = 0, y1 = 0;
        for (uint32_t r = 0; r < wh; ++r)
            for (uint32_t c = 0; c < ww; ++c) {
                const size_t at = 4 * ((py + r) * W + px + c) + 3;
                if (b.sharp[at] == 0 && b.soft[at] == 0) continue;
                x0 = std::min(x0, c), y0 = std::min(y0, r), x1 = std::max(x1, c + 1), y1 = std::max(y1, r + 1);
            }
        if (x1 == 0) continue;
        const auto index = key_index(sprites[i].kind, sprites[i].variant, sprites[i].aux);
        if (!index) continue;
        ShadowForm f;
        f.trim_source = {float(px + x0), float(py + y0)};
        f.trim_source_size = f.trim_size = {float(x1 - x0), float(y1 - y0)};
        f.trim_offset = {float(x0), float(y0)};
        f.whole_source = {float(px), float(py)};
        f.whole_size = f.whole_source_size = {float(p.width), float(p.height)};
        b.entries[*index] = f;
    }
    return b;
}

std::optional<ShadowAtlas> build_shadow_atlas(const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu) {
    std::optional<ShadowBytes> b = shadow_bytes(sprites);
    if (!b) return std::nullopt;
    ShadowAtlas a;
    a.sharp = {gpu.create_texture(b->width, b->height, b->sharp, shell::Filter::Linear), b->width, b->height};
    a.soft = {gpu.create_texture(b->width, b->height, b->soft, shell::Filter::Linear), b->width, b->height};
    if (!a.sharp.id || !a.soft.id) return std::nullopt;
    a.entries = std::move(b->entries);
    return a;
}

}  // namespace ui::qm_art
