#include "ui/kit/layers/qm_art/atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/depth/depth.hpp"
#include "core/diag/log.hpp"
#include "formats/qm/gfx/atlas.hpp"
#include "formats/qm/sprites/cards.hpp"
#include "formats/qm/sprites/windows.hpp"
#include "ui/kit/base/atlas_cut/atlas_cut.hpp"
#include "ui/kit/draw/chrome/image.hpp"

namespace ui::qm_art {

namespace {
bool whole(const qm::gfx::Image& p) {
    return p.width > 0 && p.height > 0 && p.rgba.size() / 4 >= size_t(p.width) * p.height;
}
}  // namespace

qm::gfx::Image downscale(const qm::gfx::Image& p, uint32_t f) {
    if (!whole(p) || f == 0) return {};
    const uint32_t w = (p.width + f - 1) / f, h = (p.height + f - 1) / f;
    qm::gfx::Image out = qm::gfx::unset(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint64_t sum[4] = {0, 0, 0, 0};
            const uint32_t ye = std::min(p.height, (y + 1) * f), xe = std::min(p.width, (x + 1) * f);
            for (uint32_t sy = y * f; sy < ye; ++sy) {
                const uint8_t* s = p.rgba.data() + 4 * (size_t(sy) * p.width + size_t(x) * f);
                for (uint32_t sx = x * f; sx < xe; ++sx, s += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += s[c];
            }
            const uint64_t n = uint64_t(ye - y * f) * (xe - x * f);
            uint8_t* d = out.rgba.data() + 4 * (size_t(y) * w + x);
            for (int c = 0; c < 4; ++c) d[c] = uint8_t((sum[c] + n / 2) / n);
        }
    return out;
}

std::optional<Cut> cut_pictures(const std::vector<qm::gfx::Image>& pictures,
                                std::span<const std::vector<uint8_t>> masks, uint32_t max_width) {
    auto packed = qm::gfx::pack_atlas(pictures, max_width);
    if (!packed) return std::nullopt;
    std::vector<atlas_cut::Placed> placed;
    placed.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto [x, y] = packed->places[i];
        std::optional<std::span<const uint8_t>> mask;
        if (i < masks.size() && !masks[i].empty()) mask = std::span<const uint8_t>(masks[i]);
        placed.push_back({&pictures[i], mask, float(x), float(y)});
    }
    Cut cut{std::move(packed->image), {}};
    cut.slots.reserve(pictures.size());
    for (const atlas_cut::Cut& c : atlas_cut::cuts(placed))
        cut.slots.push_back(Slot{{c.source_x, c.source_y, c.source_w, c.source_h},
                                 {uint32_t(c.trim_x), uint32_t(c.trim_y), uint32_t(c.w), uint32_t(c.h)},
                                 1});
    return cut;
}

std::optional<uint32_t> key_index(uint32_t kind, uint32_t variant, uint32_t frame) {
    if (kind > 1 || variant > 255 || frame > 255) return std::nullopt;
    return kind * 65536 + variant * 256 + frame;
}

const Slot* Atlas::slot(uint32_t kind, uint32_t variant, uint32_t frame) const {
    auto i = key_index(kind, variant, frame);
    if (!i || *i >= full.size() || !full[*i]) return nullptr;
    return &*full[*i];
}

namespace {

// The copies of every picture reduced by the divisor, packed to the width.
std::optional<Cut> copies(const std::vector<qm::gfx::Image>& pictures, uint32_t divisor, uint32_t width) {
    std::vector<qm::gfx::Image> small;
    small.reserve(pictures.size());
    for (const auto& p : pictures) small.push_back(downscale(p, divisor));
    auto cut = cut_pictures(small, {}, width);
    if (!cut) {
        diag::log("sprite copies 1/" + std::to_string(divisor) + " do not fit the atlas width; full sprites only");
        return std::nullopt;
    }
    for (Slot& s : cut->slots) s.scale = float(divisor);
    return cut;
}

// The three pictures top to bottom in one allocation.
qm::gfx::Image stack(const qm::gfx::Image& a, const qm::gfx::Image& b, const qm::gfx::Image& c) {
    qm::gfx::Image out = qm::gfx::unset(a.width, a.height + b.height + c.height);
    uint8_t* at = out.rgba.data();
    for (const qm::gfx::Image* p : {&a, &b, &c}) {
        std::memcpy(at, p->rgba.data(), p->rgba.size());
        at += p->rgba.size();
    }
    return out;
}

}  // namespace

std::optional<Atlas> build_atlas(const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu) {
    std::vector<qm::gfx::Image> pictures;
    pictures.reserve(sprites.size());
    for (const auto& s : sprites) pictures.push_back(s.picture);
    // A building's lit windows belong to its picture even where it is clear.
    const std::vector<std::vector<uint8_t>> masks = window_masks_of(sprites);
    auto full = cut_pictures(pictures, masks, ATLAS_WIDTH);
    if (!full) {
        diag::log("Quelmarch art: map objects do not fit an atlas");
        return std::nullopt;
    }
    const uint32_t width = full->picture.width;
    std::optional<Cut> half = copies(pictures, 2, width);
    std::optional<Cut> quarter = half ? copies(pictures, 4, width) : std::nullopt;
    bool stacked = false;
    if (half && quarter) {
        const uint32_t limit = std::max<uint32_t>(gpu.max_texture_size(), 1);
        const uint64_t rows = uint64_t(full->picture.height) + half->picture.height + quarter->picture.height;
        const std::string size = std::to_string(width) + "x" + std::to_string(rows);
        if (limit < width || limit < rows) {
            diag::log("sprite copies: the stacked atlas " + size + " passes the GL limit " + std::to_string(limit) +
                      "; full sprites only");
        } else {
            const float half_top = float(full->picture.height);
            const float quarter_top = half_top + float(half->picture.height);
            for (Slot& s : half->slots) s.rect.y += half_top;
            for (Slot& s : quarter->slots) s.rect.y += quarter_top;
            full->picture = stack(full->picture, half->picture, quarter->picture);
            stacked = true;
            diag::log("map atlas copies 1/2 and 1/4 stacked: " + size + " (GL limit " + std::to_string(limit) + ")");
        }
    }
    auto texture = chrome::make_texture_on(gpu, full->picture);
    if (!texture) return std::nullopt;
    Atlas atlas;
    atlas.texture = *texture;
    atlas.width = full->picture.width;
    atlas.height = full->picture.height;
    atlas.bytes = full->picture.rgba.size();
    diag::log("map atlas: " + std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + " (" +
              std::to_string(atlas.bytes) + " bytes)");
    atlas.full.resize(KEYS);
    if (stacked) atlas.copies.emplace(KEYS);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& s = sprites[i];
        if (s.kind == 1) atlas.buildings.push_back(i);
        auto key = key_index(s.kind, s.variant, s.aux);
        if (!key) continue;
        atlas.full[*key] = full->slots[i];
        if (stacked) (*atlas.copies)[*key] = CopySlots{half->slots[i], quarter->slots[i]};
    }
    note_depth(atlas, sprites);
    note_ground_shadows(atlas, sprites);
    note_windows(atlas, sprites, masks);
    note_lights(atlas, sprites, gpu);
    return atlas;
}

void note_depth(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites) {
    namespace cards = qm::sprites::cards;
    atlas.flags.assign(sprites.size(), {});
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& s = sprites[i];
        if (s.kind != 1) continue;
        SpriteFlags& f = atlas.flags[i];
        f.building = true;
        const uint64_t key = cards::sprite_key(s.picture);
        const auto known = cards::builtin().find(key);
        const std::optional<uint32_t> index = key_index(s.kind, s.variant, s.aux);
        if (known != cards::builtin().end() && known->second.w == s.picture.width &&
            known->second.h == s.picture.height) {
            f.annotated = true;
            if (index) atlas.builtin_cards[*index] = known->second.cards;
        } else if (cards::builtin_one_card().contains(key)) {
            f.annotated = true;
        } else if (std::optional<std::vector<depth::queue::Card>> found = depth::cached(s.picture)) {
            f.cached = true;
            atlas.overlay.insert({s.kind, s.variant, s.aux}, std::move(*found));
        } else {
            atlas.depth_queue.push_back(i);
        }
    }
    depth::set_unknown(atlas.depth_queue.size());
}

const std::vector<depth::queue::Card>* Atlas::building_cards(uint8_t first, uint8_t second) const {
    if (!building_cards_on()) return nullptr;
    if (const std::optional<uint32_t> index = key_index(1, first, second))
        if (const auto it = builtin_cards.find(*index); it != builtin_cards.end()) return &it->second;
    return overlay.get({1, first, second});
}

}  // namespace ui::qm_art

namespace ui::qm_art {

namespace lights = qm::sprites::lights;

std::optional<Box> shadow_box(const qm::gfx::Image& p) {
    // The shadow-only material keeps what lies below 0.76 of full alpha.
    constexpr uint8_t SOLID = 194;
    uint32_t x0 = p.width, y0 = p.height, x1 = 0, y1 = 0;
    if (p.rgba.size() < size_t(p.width) * p.height * 4) return std::nullopt;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t a = p.rgba[(size_t(y) * p.width + x) * 4 + 3];
            if (a == 0 || a >= SOLID) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

void note_ground_shadows(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites) {
    atlas.ground_shadows.clear();
    for (const auto& s : sprites) {
        if (s.kind != 1) continue;
        const auto index = key_index(s.kind, s.variant, s.aux);
        const Slot* slot = index ? atlas.full[*index] ? &*atlas.full[*index] : nullptr : nullptr;
        const std::optional<Box> box = shadow_box(s.picture);
        if (!slot || !box) continue;
        atlas.ground_shadows[*index] =
            GroundShadow{{slot->rect.x + float(box->x), slot->rect.y + float(box->y), float(box->w), float(box->h)},
                         {float(box->x), float(box->y)},
                         {float(box->w), float(box->h)}};
    }
}

const GroundShadow* Atlas::ground_shadow_of(uint8_t first, uint8_t second) const {
    const std::optional<uint32_t> index = key_index(1, first, second);
    if (!index) return nullptr;
    const auto it = ground_shadows.find(*index);
    return it == ground_shadows.end() ? nullptr : &it->second;
}

std::vector<std::vector<uint8_t>> window_masks_of(const std::vector<qm::gfx::ObjectSprite>& sprites) {
    namespace windows = qm::sprites::windows;
    std::vector<std::vector<uint8_t>> masks(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& s = sprites[i];
        if (s.kind != 1) continue;
        masks[i] = windows::emissive(s.picture, windows::boxes_of(qm::sprites::cards::sprite_key(s.picture)));
    }
    return masks;
}

void note_windows(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites,
                  const std::vector<std::vector<uint8_t>>& masks) {
    atlas.window_masks.clear();
    for (size_t i = 0; i < sprites.size() && i < masks.size(); ++i) {
        const auto& s = sprites[i];
        const auto index = key_index(s.kind, s.variant, s.aux);
        if (s.kind != 1 || !index) continue;
        const std::vector<uint8_t>& mask = masks[i];
        if (std::any_of(mask.begin(), mask.end(), [](uint8_t v) { return v != 0; })) atlas.window_masks[*index] = mask;
    }
}

std::vector<holiday::GarlandSegment> garland_segments(const std::vector<lights::LightPoint>& points) {
    std::vector<holiday::GarlandSegment> out;
    auto whole = [](float v) { return std::isfinite(v) ? int32_t(std::clamp(std::round(v), -1e9f, 1e9f)) : 0; };
    for (const auto& p : points)
        out.push_back({uint8_t(p.kind), whole(p.box[0]), whole(p.box[1]), whole(p.box[2]), whole(p.box[3])});
    return out;
}

std::optional<Living> living_parts(const qm::gfx::Image& picture, const std::vector<lights::LightPoint>& points) {
    Living l;
    std::vector<std::pair<uint64_t, std::array<float, 4>>> flags;
    for (size_t k = 0; k < points.size(); ++k) {
        std::array<float, 4> b = points[k].box;
        for (float& v : b) v = std::isfinite(v) ? std::round(v) : 0;
        if (points[k].kind == lights::PointKind::Chimney) l.smoke.push_back({(b[0] + b[2]) / 2, b[1]});
        if (points[k].kind == lights::PointKind::Flag) flags.push_back({uint64_t(k), b});
    }
    l.cloth = living::cloth_parts(picture, flags);
    if (l.smoke.empty() && l.cloth.empty()) return std::nullopt;
    return l;
}

void note_lights(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu) {
    atlas.garlands.clear();
    atlas.living.clear();
    for (const auto& s : sprites) {
        if (s.kind != 1) continue;
        const auto index = key_index(s.kind, s.variant, s.aux);
        if (!index) continue;
        const auto known = lights::builtin().find(qm::sprites::cards::sprite_key(s.picture));
        if (known == lights::builtin().end() || known->second.w != s.picture.width ||
            known->second.h != s.picture.height)
            continue;
        const auto& points = known->second.points;
        auto garland = holiday::garland_points(garland_segments(points));
        if (!garland.empty()) atlas.garlands[*index] = std::move(garland);
        std::optional<Living> l = living_parts(s.picture, points);
        if (!l) continue;
        if (!l->cloth.empty() && atlas.full[*index]) {
            const Box b = atlas.full[*index]->box;
            const qm::gfx::Image cut =
                atlas_cut::crop(living::cleared(s.picture, l->cloth), {b.x, b.y, b.x + b.w, b.y + b.h});
            if (cut.width > 0 && cut.height > 0) l->texture = chrome::make_texture_on(gpu, cut);
        }
        atlas.living[*index] = std::move(*l);
    }
}

const std::vector<holiday::GarlandLight>* Atlas::garland_of(uint8_t first, uint8_t second) const {
    const auto index = key_index(1, first, second);
    if (!index) return nullptr;
    const auto it = garlands.find(*index);
    return it == garlands.end() || it->second.empty() ? nullptr : &it->second;
}

const Living* Atlas::living_of(uint8_t first, uint8_t second) const {
    const auto index = key_index(1, first, second);
    if (!index) return nullptr;
    const auto it = living.find(*index);
    return it == living.end() ? nullptr : &it->second;
}

}  // namespace ui::qm_art
