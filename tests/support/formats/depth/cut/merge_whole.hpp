// The region merges done the plain way: the stats and the neighbour pairs
// worked out again over the whole picture after every step. The region graph
// of depth::cut::merge must give the same labels; the tests and the
// benchmark hold it against this.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "formats/depth/cut/cut.hpp"

namespace morvek_test::depth_cut {

using depth::cut::Regions;

// Per region: area (pixels), mean n, mean x, mean y.
struct Stats {
    std::vector<double> area, n, x, y;
};

inline Stats stats(const std::vector<int32_t>& labels, const std::vector<float>& n, uint32_t w, int32_t count) {
    Stats s;
    s.area.assign(size_t(count), 0);
    s.n.assign(size_t(count), 0);
    s.x.assign(size_t(count), 0);
    s.y.assign(size_t(count), 0);
    for (size_t i = 0; i < labels.size(); ++i) {
        const int32_t l = labels[i];
        if (l < 0) continue;
        s.area[size_t(l)] += 1;
        s.n[size_t(l)] += double(n[i]);
        s.x[size_t(l)] += double(i % w);
        s.y[size_t(l)] += double(i / w);
    }
    for (size_t l = 0; l < size_t(count); ++l) {
        if (s.area[l] == 0) continue;
        s.n[l] /= s.area[l];
        s.x[l] /= s.area[l];
        s.y[l] /= s.area[l];
    }
    return s;
}

inline int32_t compact(std::vector<int32_t>& labels) {
    int32_t top = -1;
    for (int32_t l : labels) top = std::max(top, l);
    std::vector<int32_t> to(size_t(top + 1), -1);
    for (int32_t l : labels)
        if (l >= 0) to[size_t(l)] = 0;
    int32_t count = 0;
    for (int32_t& t : to)
        if (t == 0) t = count++;
    for (int32_t& l : labels)
        if (l >= 0) l = to[size_t(l)];
    return count;
}

// The touching pairs (a < b), in ascending order.
inline std::set<std::pair<int32_t, int32_t>> adjacency(const std::vector<int32_t>& labels, uint32_t w, uint32_t h) {
    std::set<std::pair<int32_t, int32_t>> out;
    auto add = [&](int32_t a, int32_t b) {
        if (a >= 0 && b >= 0 && a != b) out.emplace(std::min(a, b), std::max(a, b));
    };
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (x + 1 < w) add(labels[i], labels[i + 1]);
            if (y + 1 < h) add(labels[i], labels[i + w]);
        }
    return out;
}

// The final count, below 2 when the picture gets no cards.
inline int32_t merge_whole(Regions& r, uint32_t w, uint32_t h) {
    const double A = depth::cut::min_area(r.solid);
    int32_t& count = r.count;
    for (;;) {
        const Stats s = stats(r.labels, r.n, w, count);
        int32_t small = -1;
        for (int32_t l = 0; l < count; ++l)
            if (s.area[size_t(l)] < A && (small < 0 || s.area[size_t(l)] < s.area[size_t(small)])) small = l;
        if (small < 0) break;
        const auto adj = adjacency(r.labels, w, h);
        int32_t target = -1;
        double best = 0;
        for (const auto& [a, b] : adj) {
            if (a != small && b != small) continue;
            const int32_t c = a == small ? b : a;
            const double d = std::fabs(s.n[size_t(c)] - s.n[size_t(small)]);
            if (target < 0 || d < best) {
                target = c;
                best = d;
            }
        }
        if (target < 0)
            for (int32_t c = 0; c < count; ++c) {
                if (c == small) continue;
                const double dx = s.x[size_t(c)] - s.x[size_t(small)], dy = s.y[size_t(c)] - s.y[size_t(small)];
                if (target < 0 || dx * dx + dy * dy < best) {
                    target = c;
                    best = dx * dx + dy * dy;
                }
            }
        for (int32_t& l : r.labels)
            if (l == small) l = target;
        count = compact(r.labels);
        if (count < 2) return count;
    }
    while (count > 8) {
        const Stats s = stats(r.labels, r.n, w, count);
        auto adj = adjacency(r.labels, w, h);
        if (adj.empty())
            for (int32_t a = 0; a < count; ++a)
                for (int32_t b = a + 1; b < count; ++b) adj.emplace(a, b);
        std::pair<int32_t, int32_t> pick{-1, -1};
        double best = 0;
        for (const auto& [a, b] : adj) {
            const double d = std::fabs(s.n[size_t(a)] - s.n[size_t(b)]);
            if (pick.first < 0 || d < best) {
                pick = {a, b};
                best = d;
            }
        }
        for (int32_t& l : r.labels)
            if (l == pick.second) l = pick.first;
        count = compact(r.labels);
    }
    return count;
}

}  // namespace morvek_test::depth_cut
