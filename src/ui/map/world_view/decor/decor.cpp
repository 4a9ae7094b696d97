#include "ui/map/world_view/decor/decor.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace ui::world_view::decor {

namespace {

constexpr uint64_t G = 0x9E3779B97F4A7C15ull, M1 = 0xFF51AFD7ED558CCDull, M2 = 0xC4CEB9FE1A85EC53ull;

uint64_t xs(uint64_t z) { return z ^ (z >> 33); }
uint64_t P(uint64_t z) { return M2 * xs(M1 * z); }
uint64_t cell_hash(int32_t x, int32_t y) { return P(xs((uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y)))); }
double smooth(double t) { return t * t * (3 - 2 * t); }

constexpr std::array<uint8_t, 6> MEADOW{48, 49, 50, 168, 169, 170};
constexpr std::array<uint8_t, 5> DENSE{180, 181, 182, 183, 184};
constexpr std::array<uint8_t, 6> SHORE{60, 61, 62, 63, 64, 65};
constexpr std::array<uint8_t, 5> EDGE{2, 3, 4, 5, 6};
constexpr std::array<uint8_t, 4> DRY{109, 111, 115, 116};
constexpr std::array<double, 3> FACTORS{1.0, 0.45, 0.2};

bool never(uint8_t s) { return s == 3 || s == 4 || s == 9 || s == 15; }
bool meadow(uint8_t s) { return s == 5 || s == 6; }
bool dry(uint8_t s) { return s == 7 || s == 11 || s == 13; }

size_t pick(double u, size_t n) { return std::min(size_t(std::floor(u * double(n))), n - 1); }

}  // namespace

uint64_t map_seed(const rules::map::TileMap& m) {
    uint64_t s = (uint64_t(uint32_t(m.width)) << 32) ^ uint64_t(uint32_t(m.height)) ^ 0xCBF29CE484222325ull;
    for (uint8_t b : m.codes) s = (s ^ b) * 0x100000001B3ull;
    return s;
}

double draw(uint64_t seed, uint64_t tag, int32_t x, int32_t y) {
    const uint64_t st = seed ^ (tag * G);
    return double(P(cell_hash(x, y) ^ xs(st)) >> 40) / 16777216.0;
}

std::vector<rules::map::Decoration> build(const rules::playthrough::Game& g, float d) {
    const auto& m = g.world.tiles();
    const int32_t W = m.width, H = m.height;
    std::vector<rules::map::Decoration> out;
    if (W <= 0 || H <= 0) return out;
    const size_t N = size_t(W) * size_t(H);
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < W && y < H; };
    auto at = [&](int32_t x, int32_t y) { return size_t(y) * size_t(W) + size_t(x); };
    std::vector<uint8_t> occupied(N, 0), water(N, 0), trees(N, 0), near(N, 0), shore(N, 0);
    auto mark = [&](std::vector<uint8_t>& grid, int32_t x, int32_t y) {
        if (inside(x, y)) grid[at(x, y)] = 1;
    };
    // 2. Occupied cells.
    for (const auto& o : m.decorations) {
        if (o.kind >= 1 && o.kind <= 8) {
            if (o.variant < 10) continue;
            const int32_t n = o.variant / 10;
            for (int32_t j = 0; j < n; ++j)
                for (int32_t i = 0; i < n; ++i) mark(occupied, o.column - i, o.row - j);
        } else {
            mark(occupied, o.column, o.row);
            if (o.kind == 9 || o.kind == 11) mark(trees, o.column, o.row);
        }
    }
    auto each_block = [&](const rules::world::Location& l, auto f) {
        const int32_t w = l.size[0], rows = l.size[1] < l.size[0] ? l.size[1] + 1 : l.size[1];
        if (w < 1 || rows < 1) return;
        for (int32_t j = 0; j < rows; ++j)
            for (int32_t i = 0; i < w; ++i) f(l.anchor[0] - i, l.anchor[1] - j);
    };
    for (const auto& l : g.world.locations) each_block(l, [&](int32_t x, int32_t y) { mark(occupied, x, y); });
    for (const auto& a : g.world.armies) {
        const auto c = a.tile(m);
        mark(occupied, c.first, c.second);
    }
    {
        const auto h = g.tile();
        mark(occupied, h.first, h.second);
    }
    // 3, 4. Water; the cells next to roads and buildings.
    auto near_block = [&](int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) mark(near, x + dx, y + dy);
    };
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t s = m.surface(x, y);
            if (s < 3) water[at(x, y)] = 1;
            if (s == 4) near_block(x, y);
        }
    for (const auto& l : g.world.locations) each_block(l, near_block);
    if (!(d > 0)) return out;
    const uint64_t seed = map_seed(m);
    auto u = [&](uint64_t tag, int32_t x, int32_t y) { return draw(seed, tag, x, y); };
    auto noise = [&](uint64_t tag, int32_t x, int32_t y, double k) {
        const double fx = (x + 0.37) / k, fy = (y + 0.61) / k;
        const double ix = std::floor(fx), iy = std::floor(fy);
        const double sx = smooth(fx - ix), sy = smooth(fy - iy);
        const auto X = int32_t(ix), Y = int32_t(iy);
        const double a = u(tag, X, Y) + (u(tag, X + 1, Y) - u(tag, X, Y)) * sx;
        const double b = u(tag, X, Y + 1) + (u(tag, X + 1, Y + 1) - u(tag, X, Y + 1)) * sx;
        return a + (b - a) * sy;
    };
    // 5. Shore cells.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = at(x, y);
            const uint8_t s = m.surface(x, y);
            if (near[i] || s < 3 || never(s) || occupied[i]) continue;
            bool by_water = false;
            for (const auto& c : rules::map::neighbours(m.grid, x, y))
                if (inside(c.first, c.second) && water[at(c.first, c.second)]) by_water = true;
            if (by_water && noise(104, x, y, 3) > 0.5 && u(112, x, y) < std::min(0.8 * d, 1.0)) shore[i] = 1;
        }
    // 6. Placement.
    auto item = [&](int32_t x, int32_t y, uint8_t kind, uint8_t variant, int32_t ox, uint32_t oy, uint32_t sway) {
        rules::map::Decoration o;
        o.column = x, o.row = y, o.offset = ox, o.choice = oy, o.phase = sway, o.kind = kind, o.variant = variant;
        out.push_back(o);
    };
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = at(x, y);
            const uint8_t s = m.surface(x, y);
            if (near[i] || water[i] || never(s) || occupied[i]) continue;
            int n = 0;
            if (meadow(s)) {
                const double A = noise(101, x, y, 5), B = noise(102, x, y, 2);
                const double chance = std::min(d * smooth(std::clamp((A - 0.5) / 0.3, 0.0, 1.0)) * 0.7, 1.0);
                for (uint64_t k = 0; k < 3; ++k) {
                    if (!(u(16 + k, x, y) < std::min(chance * FACTORS[k], 1.0))) continue;
                    const uint8_t v = B > 0.6 && u(32 + k, x, y) < 0.75 ? DENSE[pick(u(48 + k, x, y), 5)]
                                                                        : MEADOW[pick(u(48 + k, x, y), 6)];
                    item(x, y, 9, v, int32_t(std::floor(u(64 + k, x, y) * 20)) + 6,
                         uint32_t(std::floor(u(80 + k, x, y) * 11)), uint32_t(std::floor(u(96 + k, x, y) * 1000)));
                    ++n;
                }
            } else if (dry(s)) {
                const double chance =
                    std::min(d * smooth(std::clamp((noise(103, x, y, 4) - 0.5) * 4, 0.0, 1.0)) * 0.35, 1.0);
                if (u(144, x, y) < chance) {
                    item(x, y, 10, DRY[pick(u(55, x, y), 4)], 0, 0, 0);
                    n = 1;
                }
            }
            if (n < 3 && shore[i]) {
                int around = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && inside(x + dx, y + dy) && shore[at(x + dx, y + dy)]) ++around;
                if (around >= 2) {
                    item(x, y, 9, SHORE[pick(u(52, x, y), 6)], int32_t(std::floor(u(64, x, y) * 20)) + 6,
                         uint32_t(std::floor(u(80, x, y) * 11)), uint32_t(std::floor(u(96, x, y) * 1000)));
                    ++n;
                    if (n < 3 && u(113, x, y) < 0.5) {
                        item(x, y, 9, SHORE[pick(u(53, x, y), 6)], int32_t(std::floor(u(65, x, y) * 20)) + 6,
                             uint32_t(std::floor(u(81, x, y) * 11)), uint32_t(std::floor(u(97, x, y) * 1000)));
                        ++n;
                    }
                }
            }
            if (!dry(s) && n < 3 && u(128, x, y) < std::min(0.03 * d, 1.0)) {
                bool by_trees = false;
                for (const auto& c : rules::map::neighbours(m.grid, x, y))
                    if (inside(c.first, c.second) && trees[at(c.first, c.second)]) by_trees = true;
                if (by_trees)
                    item(x, y, 9, EDGE[pick(u(56, x, y), 5)], int32_t(std::floor(u(64, x, y) * 20)) + 6,
                         uint32_t(std::floor(u(80, x, y) * 11)), uint32_t(std::floor(u(96, x, y) * 1000)));
            }
        }
    return out;
}

std::shared_ptr<const std::vector<rules::map::Decoration>> current(const rules::playthrough::Game& g) {
    const auto& m = g.world.tiles();
    const Key key{&m,      m.generation, m.decorations.data(),      m.decorations.size(), g.world.locations.size(),
                  m.width, m.height,     view_modes::decor::DENSITY};
    auto& slot = LIST.slot();
    if (!slot || !(slot->key == key))
        slot = Built{key,
                     std::make_shared<const std::vector<rules::map::Decoration>>(build(g, view_modes::decor::DENSITY))};
    return slot->list;
}

}  // namespace ui::world_view::decor
