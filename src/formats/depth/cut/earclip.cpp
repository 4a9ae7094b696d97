#include "formats/depth/cut/earclip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace depth::cut {

namespace {

struct P {
    double x, y;
};

double cross(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double ring_area(const std::vector<P>& pts, const std::vector<uint32_t>& ring) {
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const P p = pts[ring[i]], q = pts[ring[(i + 1) % ring.size()]];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

bool same(P a, P b) { return a.x == b.x && a.y == b.y; }

// Inside or on the triangle (a, b, c), counter-clockwise.
bool in_triangle(P a, P b, P c, P p) { return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0; }

// Joins a hole (clockwise) into the ring (counter-clockwise) through a
// vertex of the ring that its rightmost point sees.
bool bridge(const std::vector<P>& pts, std::vector<uint32_t>& ring, const std::vector<uint32_t>& hole) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (pts[hole[i]].x > pts[hole[mi]].x) mi = i;
    const P m = pts[hole[mi]];
    // Nearest crossing of the ray to +x with a ring edge.
    double best = std::numeric_limits<double>::infinity();
    size_t edge = ring.size();
    for (size_t i = 0; i < ring.size(); ++i) {
        const P a = pts[ring[i]], b = pts[ring[(i + 1) % ring.size()]];
        if ((a.y > m.y) == (b.y > m.y) && !(a.y == m.y || b.y == m.y)) continue;
        if (a.y == b.y) {
            if (a.y != m.y) continue;
            const double x = std::min(a.x, b.x);
            if (x >= m.x && x < best) {
                best = x;
                edge = i;
            }
            continue;
        }
        if ((a.y < m.y && b.y < m.y) || (a.y > m.y && b.y > m.y)) continue;
        const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= m.x && x < best) {
            best = x;
            edge = i;
        }
    }
    if (edge == ring.size()) return false;
    const size_t ia = edge, ib = (edge + 1) % ring.size();
    size_t pick = pts[ring[ia]].x >= pts[ring[ib]].x ? ia : ib;
    const P i_pt{best, m.y};
    if (!same(pts[ring[ia]], i_pt) && !same(pts[ring[ib]], i_pt)) {
        // A reflex vertex inside (m, i, p) hides p: take the one nearest the ray's angle.
        const P p = pts[ring[pick]];
        double best_angle = std::numeric_limits<double>::infinity();
        double best_dist = best_angle;
        for (size_t k = 0; k < ring.size(); ++k) {
            const P v = pts[ring[k]];
            if (k == pick) continue;
            const P prev = pts[ring[(k + ring.size() - 1) % ring.size()]], next = pts[ring[(k + 1) % ring.size()]];
            if (cross(prev, v, next) > 0) continue;  // convex
            const bool inside = p.y < m.y ? in_triangle(m, p, i_pt, v) : in_triangle(m, i_pt, p, v);
            if (!inside || v.x <= m.x) continue;
            const double angle = std::fabs(v.y - m.y) / (v.x - m.x);
            const double dist = (v.x - m.x) * (v.x - m.x) + (v.y - m.y) * (v.y - m.y);
            if (angle < best_angle || (angle == best_angle && dist < best_dist)) {
                best_angle = angle;
                best_dist = dist;
                pick = k;
            }
        }
    } else if (same(pts[ring[ib]], i_pt)) {
        pick = ib;
    } else {
        pick = ia;
    }
    std::vector<uint32_t> joined;
    joined.reserve(ring.size() + hole.size() + 2);
    joined.insert(joined.end(), ring.begin(), ring.begin() + long(pick) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
    joined.insert(joined.end(), ring.begin() + long(pick), ring.end());
    ring = std::move(joined);
    return true;
}

}  // namespace

std::optional<std::vector<uint32_t>> earclip(const std::vector<double>& xy, const std::vector<uint32_t>& holes) {
    const uint32_t count = uint32_t(xy.size() / 2);
    std::vector<P> pts(count);
    for (uint32_t i = 0; i < count; ++i) pts[i] = {xy[2 * i], xy[2 * i + 1]};
    const uint32_t outer_end = holes.empty() ? count : holes.front();
    if (outer_end < 3) return std::nullopt;
    std::vector<uint32_t> ring;
    for (uint32_t i = 0; i < outer_end; ++i) ring.push_back(i);
    if (ring_area(pts, ring) < 0) std::reverse(ring.begin(), ring.end());
    std::vector<std::vector<uint32_t>> hs;
    for (size_t h = 0; h < holes.size(); ++h) {
        const uint32_t a = holes[h], b = h + 1 < holes.size() ? holes[h + 1] : count;
        if (b <= a || b > count) return std::nullopt;
        std::vector<uint32_t> hole;
        for (uint32_t i = a; i < b; ++i) hole.push_back(i);
        if (hole.size() < 3) continue;
        if (ring_area(pts, hole) > 0) std::reverse(hole.begin(), hole.end());
        hs.push_back(std::move(hole));
    }
    // Rightmost holes first, so a later bridge never crosses an earlier one.
    std::sort(hs.begin(), hs.end(), [&](const auto& a, const auto& b) {
        auto mx = [&](const std::vector<uint32_t>& r) {
            double m = -std::numeric_limits<double>::infinity();
            for (uint32_t i : r) m = std::max(m, pts[i].x);
            return m;
        };
        return mx(a) > mx(b);
    });
    for (const auto& hole : hs)
        if (!bridge(pts, ring, hole)) return std::nullopt;

    std::vector<uint32_t> tris;
    std::vector<uint32_t> v = ring;
    size_t stuck = 0, i = 0;
    while (v.size() > 3) {
        if (stuck > v.size()) return std::nullopt;
        const size_t n = v.size();
        const size_t ia = (i + n - 1) % n, ib = i % n, ic = (i + 1) % n;
        const P a = pts[v[ia]], b = pts[v[ib]], c = pts[v[ic]];
        const double turn = cross(a, b, c);
        if (turn == 0 && (same(a, b) || same(b, c) || (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) >= 0)) {
            // A repeated or straight-through point adds no area.
            v.erase(v.begin() + long(ib));
            stuck = 0;
            i = ib;
            continue;
        }
        bool ear = turn > 0;
        for (size_t k = 0; ear && k < n; ++k) {
            if (k == ia || k == ib || k == ic) continue;
            const P p = pts[v[k]];
            if (same(p, a) || same(p, b) || same(p, c)) continue;
            if (in_triangle(a, b, c, p)) ear = false;
        }
        if (ear) {
            tris.push_back(v[ia]);
            tris.push_back(v[ib]);
            tris.push_back(v[ic]);
            v.erase(v.begin() + long(ib));
            stuck = 0;
            i = ib;
        } else {
            ++stuck;
            i = ib + 1;
        }
    }
    if (v.size() == 3 && cross(pts[v[0]], pts[v[1]], pts[v[2]]) > 0) tris.insert(tris.end(), v.begin(), v.end());
    return tris;
}

}  // namespace depth::cut
