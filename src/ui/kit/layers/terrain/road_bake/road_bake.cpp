#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ui::terrain::road_bake {

namespace {

constexpr int DX[8] = {1, 0, -1, 0, 1, -1, -1, 1};
constexpr int DY[8] = {0, 1, 0, -1, 1, 1, -1, -1};

constexpr int opposite(int d) { return d < 4 ? d ^ 2 : (d & 3) ^ 6; }

struct Masks {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> road, block, bits, stop, visited;

    size_t at(uint32_t x, uint32_t y) const { return size_t(y) * w + x; }
    bool road_at(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < int64_t(w) && y < int64_t(h) && road[at(uint32_t(x), uint32_t(y))];
    }
    size_t step(size_t c, int d) const { return c + size_t(int64_t(DY[d]) * w + DX[d]); }
};

Masks masks(const uint8_t* codes, uint32_t w, uint32_t h) {
    Masks m;
    m.w = w;
    m.h = h;
    const size_t n = size_t(w) * h;
    m.road.assign(n, 0);
    m.block.assign(n, 0);
    m.bits.assign(n, 0);
    m.stop.assign(n, 0);
    m.visited.assign(n, 0);
    for (size_t i = 0; i < n; ++i) m.road[i] = codes[i] == ROAD;
    for (uint32_t y = 0; y + 1 < h; ++y)
        for (uint32_t x = 0; x + 1 < w; ++x)
            if (m.road[m.at(x, y)] && m.road[m.at(x + 1, y)] && m.road[m.at(x, y + 1)] && m.road[m.at(x + 1, y + 1)])
                m.block[m.at(x, y)] = m.block[m.at(x + 1, y)] = m.block[m.at(x, y + 1)] = m.block[m.at(x + 1, y + 1)] =
                    1;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t c = m.at(x, y);
            if (!m.road[c]) continue;
            uint8_t b = 0;
            for (int d = 0; d < 8; ++d) {
                const int64_t nx = int64_t(x) + DX[d], ny = int64_t(y) + DY[d];
                if (!m.road_at(nx, ny)) continue;
                // A diagonal links a staircase, never the corner of an L.
                if (d >= 4 && (m.road_at(nx, y) || m.road_at(x, ny))) continue;
                b = uint8_t(b | 1u << d);
            }
            m.bits[c] = b;
            const int links = std::popcount(b);
            m.stop[c] = links != 2 || m.block[c];
        }
    return m;
}

Point centre(const Masks& m, size_t c) { return {float(c % m.w) + 0.5f, float(c / m.w) + 0.5f, 0}; }

void visit(Masks& m, size_t c, int d) {
    m.visited[c] = uint8_t(m.visited[c] | 1u << d);
    m.visited[m.step(c, d)] = uint8_t(m.visited[m.step(c, d)] | 1u << opposite(d));
}

// The lowest linked direction that does not lead back, else the way back.
int onward(const Masks& m, size_t c, int back) {
    for (int d = 0; d < 8; ++d)
        if ((m.bits[c] >> d & 1) && d != back) return d;
    return back;
}

Point lerp(const Point& a, const Point& b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.t + (b.t - a.t) * f};
}

// One round of corner cutting; on a closed list the wrapping edge's end
// counts on by the chain's length so that t keeps growing.
std::vector<Point> cut(const std::vector<Point>& p, bool closed, float period) {
    const size_t n = p.size();
    std::vector<Point> out;
    out.reserve(2 * n);
    if (closed) {
        for (size_t i = 0; i < n; ++i) {
            Point b = p[(i + 1) % n];
            if (i + 1 == n) b.t += period;
            out.push_back(lerp(p[i], b, 0.25f));
            out.push_back(lerp(p[i], b, 0.75f));
        }
        return out;
    }
    out.push_back(p[0]);
    for (size_t i = 0; i + 1 < n; ++i) {
        if (i > 0) out.push_back(lerp(p[i], p[i + 1], 0.25f));
        if (i + 2 < n) out.push_back(lerp(p[i], p[i + 1], 0.75f));
    }
    out.push_back(p[n - 1]);
    return out;
}

bool on_road(const std::vector<Segment>& segs, std::span<const uint8_t> road, uint32_t w, uint32_t h) {
    for (const Segment& s : segs) {
        const float lo_x = std::min(s.x0, s.x1) - 0.8f, hi_x = std::max(s.x0, s.x1) + 0.8f;
        const float lo_y = std::min(s.y0, s.y1) - 0.8f, hi_y = std::max(s.y0, s.y1) + 0.8f;
        const int64_t x0 = std::clamp<int64_t>(int64_t(std::floor(lo_x)), 0, int64_t(w) - 1);
        const int64_t x1 = std::clamp<int64_t>(int64_t(std::floor(hi_x)), 0, int64_t(w) - 1);
        const int64_t y0 = std::clamp<int64_t>(int64_t(std::floor(lo_y)), 0, int64_t(h) - 1);
        const int64_t y1 = std::clamp<int64_t>(int64_t(std::floor(hi_y)), 0, int64_t(h) - 1);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                if (!road[size_t(y) * w + size_t(x)] && !(distance_sq(s, float(x) + 0.5f, float(y) + 0.5f) > 0.25f))
                    return false;
    }
    return true;
}

// The first input point the curve strays from by more than 0.36 cells, or none.
std::optional<size_t> strays(const std::vector<Segment>& segs, std::span<const Point> p, bool closed) {
    const size_t n = p.size();
    auto near = [&](size_t l, float centre_t) {
        const auto first = std::lower_bound(segs.begin(), segs.end(), centre_t - 3,
                                            [](const Segment& s, float t) { return s.t0 < t; });
        for (auto it = first; it != segs.end() && it->t0 <= centre_t + 3; ++it)
            if (distance_sq(*it, p[l].x, p[l].y) <= 0.36f * 0.36f) return true;
        return false;
    };
    const size_t from = closed ? 0 : 1, to = closed ? n : (n >= 2 ? n - 1 : 0);
    for (size_t l = from; l < to; ++l) {
        const float t = float(l);
        if (near(l, t)) continue;
        if (closed && (near(l, t - float(n)) || near(l, t + float(n)))) continue;
        return l;
    }
    return std::nullopt;
}

}  // namespace

float distance_sq(const Segment& s, float qx, float qy) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len = dx * dx + dy * dy;
    float px = s.x0, py = s.y0;
    if (len > 0) {
        const float f = std::clamp(((qx - s.x0) * dx + (qy - s.y0) * dy) / len, 0.0f, 1.0f);
        px = s.x0 + dx * f;
        py = s.y0 + dy * f;
    }
    const float ex = qx - px, ey = qy - py;
    return ex * ex + ey * ey;
}

uint8_t texel_byte(float v) { return uint8_t(std::min(std::lround(std::min(v, 1.0f) * 255.0f), 255L)); }

std::vector<Segment> segments(std::span<const Point> p, bool closed) {
    std::vector<Segment> out;
    const size_t n = p.size();
    if (n == 0) return out;
    if (n == 1) return {{p[0].x, p[0].y, p[0].x, p[0].y, p[0].t}};
    const size_t count = closed ? n : n - 1;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Point& b = p[(i + 1) % n];
        out.push_back({p[i].x, p[i].y, b.x, b.y, p[i].t});
    }
    return out;
}

void fit(std::span<const Point> points, bool closed, std::span<const uint8_t> road, uint32_t w, uint32_t h,
         std::vector<Curve>& out) {
    // Splits refit their pieces; a spiral road across a big map splits often
    // enough that recursion would overflow the call stack, so pending chains
    // wait on an explicit stack (second piece below the first keeps the order).
    struct Chain {
        std::vector<Point> p;
        bool closed;
    };
    std::vector<Chain> pending;
    pending.push_back({{points.begin(), points.end()}, closed});
    while (!pending.empty()) {
        Chain chain = std::move(pending.back());
        pending.pop_back();
        std::vector<Point>& p = chain.p;
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i) p[i].t = float(i);
        bool off_road = false;
        std::optional<size_t> stray;
        bool done = false;
        for (int rounds = 3; rounds >= 1 && !done; --rounds) {
            std::vector<Point> smooth = p;
            if (smooth.size() > 2)
                for (int r = 0; r < rounds; ++r) smooth = cut(smooth, chain.closed, float(n));
            const std::vector<Segment> segs = segments(smooth, chain.closed);
            off_road = !on_road(segs, road, w, h);
            stray.reset();
            if (!off_road) stray = strays(segs, p, chain.closed);
            if (!off_road && !stray) {
                out.push_back({std::move(smooth), chain.closed});
                done = true;
            }
        }
        if (done) continue;
        if (off_road) {
            out.push_back({std::move(p), chain.closed});
            continue;
        }
        const size_t l = *stray;
        if (chain.closed) {
            std::vector<Point> open;
            open.reserve(n + 1);
            for (size_t i = 0; i <= n; ++i) open.push_back(p[(l + i) % n]);
            pending.push_back({std::move(open), false});
        } else {
            pending.push_back({{p.begin() + std::ptrdiff_t(l), p.end()}, false});
            pending.push_back({{p.begin(), p.begin() + std::ptrdiff_t(l) + 1}, false});
        }
    }
}

std::optional<PathBake> bake_for_map(const uint8_t* codes, size_t count, uint32_t w, uint32_t h) {
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || count < size_t(w) * h) return std::nullopt;
    PathBake bake;
    bake.w = w;
    bake.h = h;
    bake.t = std::max(w, h) <= 512 ? 8 : 4;
    Masks m = masks(codes, w, h);
    const size_t cells = size_t(w) * h;

    auto walk = [&](size_t start, int d, bool loop) {
        std::vector<Point> poly{centre(m, start)};
        size_t cur = start;
        for (;;) {
            visit(m, cur, d);
            cur = m.step(cur, d);
            if (loop ? cur == start : m.stop[cur]) break;
            poly.push_back(centre(m, cur));
            d = onward(m, cur, opposite(d));
        }
        if (!loop) poly.push_back(centre(m, cur));
        fit(poly, loop, m.road, w, h, bake.curves);
    };
    for (size_t c = 0; c < cells; ++c) {
        if (!m.road[c] || !m.stop[c]) continue;
        if (m.bits[c] == 0) {
            fit(std::vector<Point>{centre(m, c)}, false, m.road, w, h, bake.curves);
            continue;
        }
        for (int d = 0; d < 8; ++d)
            if ((m.bits[c] >> d & 1) && !(m.visited[c] >> d & 1)) walk(c, d, false);
    }
    for (size_t c = 0; c < cells; ++c) {
        const uint8_t open = uint8_t(m.bits[c] & ~m.visited[c]);
        if (open) walk(c, std::countr_zero(open), true);
    }

    // Outline edges of broad areas, bucketed by their cell.
    std::vector<uint32_t> outline_start(cells + 1, 0);
    std::vector<Segment> outline;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t c = m.at(x, y);
            outline_start[c] = uint32_t(outline.size());
            if (!m.block[c]) continue;
            const float fx = float(x), fy = float(y);
            if (!m.road_at(int64_t(x) + 1, y)) outline.push_back({fx + 1, fy, fx + 1, fy + 1, 0});
            if (!m.road_at(x, int64_t(y) + 1)) outline.push_back({fx, fy + 1, fx + 1, fy + 1, 0});
            if (!m.road_at(int64_t(x) - 1, y)) outline.push_back({fx, fy, fx, fy + 1, 0});
            if (!m.road_at(x, int64_t(y) - 1)) outline.push_back({fx, fy, fx + 1, fy, 0});
        }
    outline_start[cells] = uint32_t(outline.size());

    // Every segment in each cell within a cell of its bounds; distances are
    // capped at one cell, so that margin is exact.
    std::vector<Segment> segs;
    for (const Curve& c : bake.curves) {
        const auto s = segments(c.points, c.closed);
        segs.insert(segs.end(), s.begin(), s.end());
    }
    auto cell_range = [&](float lo, float hi, uint32_t side) {
        return std::pair{std::clamp<int64_t>(int64_t(std::floor(lo - 1)), 0, int64_t(side) - 1),
                         std::clamp<int64_t>(int64_t(std::floor(hi + 1)), 0, int64_t(side) - 1)};
    };
    std::vector<uint32_t> bucket_start(cells + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> fill;
        if (pass == 1) {
            for (size_t c = 0; c < cells; ++c) bucket_start[c + 1] += bucket_start[c];
            fill.assign(bucket_start.begin(), bucket_start.end() - 1);
        }
        std::vector<uint32_t> bucket(pass == 1 ? bucket_start[cells] : 0);
        for (uint32_t i = 0; i < segs.size(); ++i) {
            const Segment& s = segs[i];
            const auto [x0, x1] = cell_range(std::min(s.x0, s.x1), std::max(s.x0, s.x1), w);
            const auto [y0, y1] = cell_range(std::min(s.y0, s.y1), std::max(s.y0, s.y1), h);
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) {
                    const size_t c = size_t(y) * w + size_t(x);
                    if (pass == 0) ++bucket_start[c + 1];
                    else bucket[fill[c]++] = i;
                }
        }
        if (pass == 1) {
            // Raster.
            const uint32_t t = bake.t, tw = w * t, th = h * t;
            bake.dist.assign(size_t(tw) * th, 255);
            bake.broad.assign(size_t(tw) * th, 0);
            for (uint32_t ty = 0; ty < th; ++ty) {
                const uint32_t cy = ty / t;
                const float qy = (float(ty) + 0.5f) / float(t);
                for (uint32_t tx = 0; tx < tw; ++tx) {
                    const uint32_t cx = tx / t;
                    const float qx = (float(tx) + 0.5f) / float(t);
                    const size_t c = m.at(cx, cy);
                    float outline_sq = 1;
                    for (uint32_t ny = cy ? cy - 1 : 0; ny <= std::min(cy + 1, h - 1); ++ny)
                        for (uint32_t nx = cx ? cx - 1 : 0; nx <= std::min(cx + 1, w - 1); ++nx) {
                            const size_t o = m.at(nx, ny);
                            for (uint32_t k = outline_start[o]; k < outline_start[o + 1]; ++k)
                                outline_sq = std::min(outline_sq, distance_sq(outline[k], qx, qy));
                        }
                    const float d = std::sqrt(outline_sq);
                    float v;
                    const size_t texel = size_t(ty) * tw + tx;
                    if (m.block[c]) {
                        bake.broad[texel] = 1;
                        v = std::max(0.5f - d, 0.0f);
                    } else {
                        float seg_sq = 1;
                        for (uint32_t k = bucket_start[c]; k < bucket_start[c + 1]; ++k)
                            seg_sq = std::min(seg_sq, distance_sq(segs[bucket[k]], qx, qy));
                        v = std::min(std::sqrt(seg_sq), std::max(d + 0.5f, 0.0f));
                    }
                    bake.dist[texel] = texel_byte(v);
                }
            }
        }
    }
    return bake;
}

}  // namespace ui::terrain::road_bake
