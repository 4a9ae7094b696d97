#include "ui/kit/draw/thumbs/thumbs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "authoring/pack_tools/compile/objects.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::thumbs {

namespace {

using qm::gfx::Image;

// A whole number of a rectangle side: negative and non-finite values are 0.
uint32_t whole(float v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    if (v >= float(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

bool sized(const Image& p) { return p.width > 0 && p.height > 0 && p.rgba.size() == uint64_t(p.width) * p.height * 4; }

}  // namespace

const Entry ENTRIES[29] = {
    {Group::Objects, "hills", 1, 10, {}},
    {Group::Objects, "mountains", 5, 10, {}},
    {Group::Objects, "stones", 8, 10, {}},
    {Group::Objects, "trees", 9, 0, {}},
    {Group::Objects, "dead_trees", 10, 108, {}},
    {Group::Objects, "thicket", 11, 0, {}},
    {Group::Buildings, "palace", 0, 0, {}},
    {Group::Buildings, "town", 0, 0, {}},
    {Group::Buildings, "village", 0, 0, {}},
    {Group::Buildings, "castle", 0, 0, {}},
    {Group::Buildings, "fort", 0, 0, {}},
    {Group::Buildings, "tavern", 0, 0, {}},
    {Group::Buildings, "market", 0, 0, {}},
    {Group::Buildings, "church", 0, 0, {}},
    {Group::Buildings, "smithy", 0, 0, {}},
    {Group::Buildings, "shipyard", 0, 0, {}},
    {Group::Buildings, "altar", 0, 0, {}},
    {Group::Buildings, "dungeon_entrance", 0, 0, {}},
    {Group::Buildings, "ruins", 0, 0, {}},
    {Group::Buildings, "stone_bridge", 0, 0, {}},
    {Group::Buildings, "wooden_bridge", 0, 0, {}},
    {Group::Buildings, "obelisk", 0, 0, {}},
    {Group::Armies, "feudal", 0, 0, "Knight"},
    {Group::Armies, "bandits", 0, 0, "Rogue"},
    {Group::Armies, "peasants", 0, 0, "Peasant"},
    {Group::Armies, "inactive", 0, 0, "Knight"},
    {Group::Armies, "necromancer", 0, 0, "Necromant"},
    {Group::Armies, "ghosts", 0, 0, "Ghost"},
    {Group::Armies, "zombies", 0, 0, "Zombie"},
};

std::optional<Image> crop(const Image& p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    if (!sized(p) || w == 0 || h == 0) return std::nullopt;
    if (uint64_t(x) + w > p.width || uint64_t(y) + h > p.height) return std::nullopt;
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * h * 4);
    bool any = false;
    for (uint32_t j = 0; j < h; ++j) {
        const uint8_t* from = p.rgba.data() + (size_t(y + j) * p.width + x) * 4;
        uint8_t* to = out.rgba.data() + size_t(j) * w * 4;
        std::copy(from, from + size_t(w) * 4, to);
        for (uint32_t i = 0; i < w && !any; ++i) any = from[i * 4 + 3] != 0;
    }
    if (!any) return std::nullopt;
    return out;
}

std::optional<Image> fit(const Image& p) {
    if (!sized(p)) return std::nullopt;
    const uint32_t W = p.width, H = p.height;
    uint32_t w = W, h = H;
    if (W > MAX_SIDE || H > MAX_SIDE) {
        const double f = double(MAX_SIDE) / double(std::max(W, H));
        w = uint32_t(std::clamp(std::round(double(W) * f), 1.0, double(MAX_SIDE)));
        h = uint32_t(std::clamp(std::round(double(H) * f), 1.0, double(MAX_SIDE)));
    }
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * h * 4);
    const auto span = [](uint64_t old, uint64_t now, uint64_t i) {
        const uint64_t a = old * i / now;
        return std::pair<uint64_t, uint64_t>{a, std::max(old * (i + 1) / now, a + 1)};
    };
    for (uint32_t j = 0; j < h; ++j) {
        const auto [y0, y1] = span(H, h, j);
        for (uint32_t i = 0; i < w; ++i) {
            const auto [x0, x1] = span(W, w, i);
            uint64_t r = 0, g = 0, b = 0, s = 0, k = 0;
            for (uint64_t y = y0; y < y1; ++y)
                for (uint64_t x = x0; x < x1; ++x) {
                    const uint8_t* px = p.rgba.data() + (y * W + x) * 4;
                    r += uint64_t(px[0]) * px[3], g += uint64_t(px[1]) * px[3], b += uint64_t(px[2]) * px[3];
                    s += px[3];
                    ++k;
                }
            uint8_t* o = out.rgba.data() + (size_t(j) * w + i) * 4;
            o[0] = uint8_t(s ? (r + s / 2) / s : 0);
            o[1] = uint8_t(s ? (g + s / 2) / s : 0);
            o[2] = uint8_t(s ? (b + s / 2) / s : 0);
            o[3] = uint8_t((s + k / 2) / k);
        }
    }
    return out;
}

Thumbs::Thumbs(Thumbs&& o) noexcept
    : images(std::move(o.images)), textures(std::exchange(o.textures, {})), atlas(std::move(o.atlas)),
      gpu_(std::exchange(o.gpu_, 0)), atlas_read_(o.atlas_read_) {}

Thumbs::~Thumbs() {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || gpu->instance() != gpu_) return;
    for (const auto& [key, id] : textures) textures::delete_texture(*gpu, id);
}

void Thumbs::prepare(Source* art, uint32_t budget) {
    if (!art) return;
    uint32_t made = 0;
    for (const Entry& e : ENTRIES) {
        Key key{e.group, std::string(e.name)};
        if (images.count(key)) continue;
        if (made >= budget) break;
        std::optional<Image> picture;
        if (e.group == Group::Objects) {
            picture = art->object(e.object_class, e.sprite);
        } else if (e.group == Group::Buildings) {
            const auto code = pack_tools::compile::building_code(e.name);
            const auto rect = code && art->building_atlas() ? art->building_rect(*code) : std::nullopt;
            if (rect) {
                if (!atlas_read_) {
                    atlas_read_ = true;
                    atlas = art->building_pixels();
                }
                if (atlas) picture = crop(*atlas, whole(rect->x), whole(rect->y), whole(rect->w), whole(rect->h));
            }
        } else if (auto sheet = art->figure_sheet(std::string(e.sheet))) {
            picture = crop(*sheet, 0, 320, 64, 64);
        }
        images.emplace(std::move(key), picture ? fit(*picture) : std::nullopt);
        ++made;
    }
    if (images.size() >= std::size(ENTRIES)) atlas.reset();
}

std::optional<shell::TextureId> Thumbs::texture(shell::Gpu& gpu, Group group, std::string_view name) {
    Key key{group, std::string(name)};
    if (const auto t = textures.find(key); t != textures.end()) return t->second;
    const auto p = images.find(key);
    if (p == images.end() || !p->second) return std::nullopt;
    const Image& picture = *p->second;
    const shell::TextureId id = gpu.create_texture(picture.width, picture.height, picture.rgba, shell::Filter::Linear);
    if (!id) return std::nullopt;
    gpu_ = gpu.instance();
    textures.emplace(std::move(key), id);
    return id;
}

}  // namespace ui::thumbs
