#include "ui/map/minimap/ground.hpp"

#include <algorithm>
#include <cstring>

#include "core/base/siphash.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::minimap {

namespace {

template <class T>
void put(std::vector<uint8_t>& b, T v) {
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Every footprint cell of the bridges, rows outermost.
template <class F>
void bridge_cells(const rules::world::World& world, F f) {
    for (const auto& l : world.locations) {
        if (!rules::world::is_bridge(l.kind)) continue;
        const int32_t w = std::max(l.size[0], 1), h = std::max(l.size[1], 1) + (l.size[1] < l.size[0] ? 1 : 0);
        for (int32_t dy = 0; dy < h; ++dy)
            for (int32_t dx = 0; dx < w; ++dx) f(l.anchor[0] - dx, l.anchor[1] - dy);
    }
}

}  // namespace

uint64_t ground_key(const rules::playthrough::Game& g, bool art) {
    const auto& m = g.world.tiles();
    std::vector<uint8_t> b;
    put(b, uint32_t(m.width));
    put(b, uint32_t(m.height));
    put(b, uint8_t(art));
    const size_t n = size_t(std::max(m.width, 0)) * size_t(std::max(m.height, 0));
    put(b, uint64_t(n));
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x) b.push_back(m.surface_code(x, y));
    for (const auto& d : m.objects_in_rows(0, m.height)) {
        put(b, uint32_t(d.column));
        put(b, uint32_t(d.row));
        b.push_back(d.kind);
        b.push_back(d.variant);
    }
    bridge_cells(g.world, [&](int32_t x, int32_t y) {
        put(b, uint32_t(x));
        put(b, uint32_t(y));
    });
    return base::siphash13(0, 0, b);
}

std::vector<uint8_t> ground_bytes(const rules::playthrough::Game& g, qm_art::QmArt* art, const GroundColor& colour,
                                  float* luma) {
    const auto& m = g.world.tiles();
    const int32_t W = std::max(m.width, 0), H = std::max(m.height, 0);
    const size_t n = size_t(W) * size_t(H);
    std::vector<std::array<uint8_t, 3>> c(n);
    auto byte = [](float v) { return uint8_t(std::min(std::max(v, 0.0f) * 255, 255.0f)); };
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t code = m.surface_code(x, y);
            std::optional<std::array<uint8_t, 3>> own;
            if (art) own = art->minimap_ground(code, x, y);
            if (!own) {
                const shell::Color k = colour(code);
                own = std::array<uint8_t, 3>{byte(k.r), byte(k.g), byte(k.b)};
            }
            c[size_t(y) * size_t(W) + size_t(x)] = *own;
        }
    if (art) {
        const auto& sprites = art->map_objects();
        for (const auto& d : m.objects_in_rows(0, H)) {
            const auto* s = sprites.decoration(d.kind, d.variant);
            if (!s || s->extra.size() < 3) continue;
            int32_t size = 1;
            if (d.kind >= 1 && d.kind <= 8) {
                if (d.variant < 10) continue;
                size = d.variant / 10;
            }
            const uint8_t blue = s->extra[0], green = s->extra[1], red = s->extra[2];
            for (int32_t dy = 0; dy < size; ++dy)
                for (int32_t dx = 0; dx < size; ++dx) {
                    const int32_t x = d.column - dx, y = d.row - dy;
                    if (x < 0 || y < 0 || x >= W || y >= H) continue;
                    auto& p = c[size_t(y) * size_t(W) + size_t(x)];
                    p = {uint8_t((2 * p[0] + red) / 3), uint8_t((2 * p[1] + green) / 3),
                         uint8_t((2 * p[2] + blue) / 3)};
                }
        }
        for (auto& p : c)
            for (auto& v : p) v = uint8_t((uint32_t(v) * 445655u) >> 19);
    }
    if (luma) {
        double r = 0, gg = 0, b = 0;
        for (const auto& p : c) r += p[0], gg += p[1], b += p[2];
        const double d = double(std::max<size_t>(n, 1));
        *luma = float(0.2126 * r / d / 255 + 0.7152 * gg / d / 255 + 0.0722 * b / d / 255);
    }
    bridge_cells(g.world, [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < W && y < H) c[size_t(y) * size_t(W) + size_t(x)] = {230, 230, 230};
    });
    std::vector<uint8_t> rgba(n * 4);
    for (size_t i = 0; i < n; ++i)
        rgba[i * 4] = c[i][0], rgba[i * 4 + 1] = c[i][1], rgba[i * 4 + 2] = c[i][2], rgba[i * 4 + 3] = 255;
    return rgba;
}

std::optional<chrome::Texture> ground(const rules::playthrough::Game& g, qm_art::QmArt* art,
                                      const GroundColor& colour) {
    MiniTex& t = MINI_TEX.slot();
    const uint64_t key = ground_key(g, art != nullptr);
    if (t.texture && t.key == key) return t.texture;
    const auto& m = g.world.tiles();
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || m.width <= 0 || m.height <= 0 || m.width > 65535 || m.height > 65535 ||
        int64_t(std::max(m.width, m.height)) > int64_t(gpu->max_texture_size())) {
        // No ground for this map: the mist is not tinted by an earlier map's.
        mist::GROUND_LUMA.slot().reset();
        return std::nullopt;
    }
    frame_probe::tex_rebuilt();
    float luma = 0;
    const auto rgba = ground_bytes(g, art, colour, &luma);
    mist::GROUND_LUMA.slot() = luma;
    if (t.texture && int64_t(t.texture->w) == m.width && int64_t(t.texture->h) == m.height) {
        gpu->update_texture(t.texture->id, 0, 0, uint32_t(m.width), uint32_t(m.height), rgba);
    } else {
        if (t.texture) textures::delete_texture(*gpu, t.texture->id);
        t.texture =
            chrome::Texture{gpu->create_texture(uint32_t(m.width), uint32_t(m.height), rgba, shell::Filter::Linear),
                            uint32_t(m.width), uint32_t(m.height)};
    }
    t.key = key;
    return t.texture;
}

void picture(const rules::playthrough::Game& g, qm_art::QmArt* art, const GroundColor& colour, Rect dest,
             std::array<int32_t, 2> start, std::array<int32_t, 2> end) {
    const Rect src{float(start[0]), float(start[1]), float(std::max(end[0] - start[0], 1)),
                   float(std::max(end[1] - start[1], 1))};
    if (const auto t = ground(g, art, colour)) chrome::tex_part(*t, dest, src, {1, 1, 1, 1});
    const auto held = g.unshown_cells();
    if (const auto f = fog_picture(g.fog, held)) chrome::tex_part(f->texture, dest, src, {1, 1, 1, 1});
}

void prebuild(const rules::playthrough::Game& g, qm_art::QmArt* art, const GroundColor& colour) {
    (void)ground(g, art, colour);
    const auto held = g.unshown_cells();
    (void)fog_picture(g.fog, held);
}

}  // namespace ui::minimap
