#include "game/rules/fog/fog.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/map/tile_map.hpp"
#include "game/rules/world/map_fields.hpp"

namespace rules::fog {

namespace {

std::atomic<uint64_t> NEXT{0};

}  // namespace

FogGeneration FogGeneration::fresh() { return {NEXT.fetch_add(1) + 1}; }

Stamp build_stamp(int32_t a) {
    Stamp out;
    for (int m = -24; m <= 24; ++m)
        for (int k = -24; k <= 24; ++k) {
            int sum = 0;
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f}) {
                    float px = 2.0f * static_cast<float>(k) + sx, py = 2.0f * static_cast<float>(m) + sy;
                    float d = std::sqrt(px * px + py * py);
                    double v = std::nearbyint(15.0 + 8.0 * (static_cast<double>(a) - static_cast<double>(d)));
                    sum += static_cast<int>(std::clamp(v, 0.0, 15.0));
                }
            if (sum >= 21) out.push_back({static_cast<int8_t>(k), static_cast<int8_t>(m)});
        }
    return out;
}

const std::vector<Stamp>& stamp::stamps() {
    static const std::vector<Stamp> STAMPS = [] {
        std::vector<Stamp> s;
        for (int i = 0; i <= 48; ++i) s.push_back(build_stamp(i));
        return s;
    }();
    return STAMPS;
}

namespace {

// Consecutive offsets of a stamp on one row: dx from dx0 to dx1.
struct Run {
    int8_t dy = 0;
    int8_t dx0 = 0;
    int8_t dx1 = 0;
};

// The stamps as runs, in the stamps' order.
const std::vector<std::vector<Run>>& runs() {
    static const std::vector<std::vector<Run>> RUNS = [] {
        std::vector<std::vector<Run>> out;
        for (const Stamp& st : stamp::stamps()) {
            std::vector<Run> rs;
            for (Offset o : st) {
                if (!rs.empty() && rs.back().dy == o.dy && rs.back().dx1 + 1 == o.dx) rs.back().dx1 = o.dx;
                else rs.push_back({o.dy, o.dx, o.dx});
            }
            out.push_back(std::move(rs));
        }
        return out;
    }();
    return RUNS;
}

}  // namespace

uint64_t Fog::words_for(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return 0;
    return (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) + 63) / 64;
}

Fog Fog::of_size(int32_t w, int32_t h, bool enabled) {
    Fog f;
    f.w = std::max(w, 0);
    f.h = std::max(h, 0);
    f.enabled = enabled;
    f.bits.assign(words_for(f.w, f.h), 0);
    f.generation = FogGeneration::fresh();
    return f;
}

bool Fog::bit(int32_t x, int32_t y) const {
    uint64_t i = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(w);
    if (i / 64 >= bits.size()) return false;
    return (bits[i / 64] >> (i % 64)) & 1;
}

bool Fog::set(int32_t x, int32_t y) {
    uint64_t i = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(w);
    if (i / 64 >= bits.size()) return false;
    uint64_t m = uint64_t{1} << (i % 64);
    if (bits[i / 64] & m) return false;
    bits[i / 64] |= m;
    return true;
}

bool Fog::reveal(int32_t x, int32_t y, int32_t r) {
    r = std::clamp(r, 0, 24);
    bool changed = false;
    // Runs clipped to the map: a wide disc on a small map visits only its
    // cells inside, in the stamp's order.
    for (const Run& run : runs()[2 * r]) {
        const int64_t cy = int64_t{y} + run.dy;
        if (cy < 0 || cy >= h) continue;
        const int64_t x0 = std::max<int64_t>(int64_t{x} + run.dx0, 0);
        const int64_t x1 = std::min<int64_t>(int64_t{x} + run.dx1, int64_t{w} - 1);
        for (int64_t cx = x0; cx <= x1; ++cx)
            if (set(static_cast<int32_t>(cx), static_cast<int32_t>(cy))) {
                generation = FogGeneration::fresh();
                changed = true;
            }
    }
    return changed && enabled;
}

bool Fog::mark(int32_t x, int32_t y) {
    if (!inside(x, y) || !set(x, y)) return false;
    generation = FogGeneration::fresh();
    return enabled;
}

bool Fog::explored(int32_t x, int32_t y) const {
    if (!inside(x, y)) return false;
    return !enabled || bit(x, y);
}

bool Fog::explored_near(int32_t x, int32_t y, int32_t n) const {
    if (n < 0) return false;
    int64_t x0 = std::max<int64_t>(int64_t{x} - n, 0), x1 = std::min<int64_t>(int64_t{x} + n, int64_t{w} - 1);
    int64_t y0 = std::max<int64_t>(int64_t{y} - n, 0), y1 = std::min<int64_t>(int64_t{y} + n, int64_t{h} - 1);
    for (int64_t yy = y0; yy <= y1; ++yy)
        for (int64_t xx = x0; xx <= x1; ++xx)
            if (explored(static_cast<int32_t>(xx), static_cast<int32_t>(yy))) return true;
    return false;
}

Fog for_scenario(const map::TileMap& m, const qm::qmm::Scenario* s, bool enabled) {
    Fog f = Fog::of_size(m.width, m.height, enabled);
    if (enabled && s)
        for (const auto& p : s->points)
            if (world::point_active(p) && p.radius != 0) f.reveal(p.x, p.y, p.radius);
    return f;
}

}  // namespace rules::fog
