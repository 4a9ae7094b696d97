#include "ui/kit/layers/qm_art/shadow_atlas.hpp"

#include <algorithm>

#include "formats/qm/gfx/atlas.hpp"
#include "ui/kit/base/atlas_cut/atlas_cut.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/kit/draw/shadow/shadow.hpp"

namespace ui::qm_art {

namespace {

// The sprite's kind, variant and frame, each four bytes, low byte first.
std::array<uint8_t, 12> identity(const qm::gfx::ObjectSprite& s) {
    std::array<uint8_t, 12> id{};
    const uint32_t parts[3] = {uint32_t(s.kind), uint32_t(s.variant), uint32_t(s.aux)};
    for (size_t k = 0; k < 3; ++k)
        for (size_t b = 0; b < 4; ++b) id[k * 4 + b] = uint8_t(parts[k] >> (8 * b));
    return id;
}

}  // namespace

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
    // Each picture trimmed to what either layer covers of it.
    const atlas_cut::Layer sharp{b.sharp, b.width, b.height}, soft{b.soft, b.width, b.height};
    for (size_t i = 0; i < n; ++i) {
        const qm::gfx::ObjectSprite& s = sprites[i];
        const auto index = key_index(s.kind, s.variant, s.aux);
        if (!index) continue;
        const auto [px, py] = packed->places[i];
        const auto cut = atlas_cut::region_cut(identity(s), px, py, pictures[i].width, pictures[i].height, sharp, soft);
        if (!cut) continue;
        const atlas_cut::Cut& c = cut->cut;
        ShadowForm f;
        f.trim_source = {c.x, c.y};
        f.trim_source_size = {c.w, c.h};
        f.trim_offset = {c.trim_x, c.trim_y};
        f.trim_size = {c.w2, c.h2};
        f.whole_source = {c.source_x, c.source_y};
        f.whole_size = {c.source_w, c.source_h};
        f.whole_source_size = {c.source_w2, c.source_h2};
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
