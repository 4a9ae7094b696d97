// Best-first path search with a hex or square distance heuristic, and the
// connected regions of the land.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "core/local/local.hpp"
#include "game/rules/map/tile_map.hpp"

namespace rules::map {

namespace {

// Per-thread arrays of the search; a stamp marks the cells whose g and
// predecessor belong to the current search, so no call clears or allocates
// whole-map arrays once the thread has searched a map of that size.
struct SearchScratch {
    std::vector<uint32_t> g;
    std::vector<uint32_t> pred;
    std::vector<uint32_t> marks;
    uint32_t stamp = 0;
    std::vector<std::tuple<int64_t, uint32_t, uint32_t>> heap;

    void begin(size_t n) {
        ++stamp;
        if (marks.size() != n || stamp == UINT32_MAX) {
            g.assign(n, 0);
            pred.assign(n, 0);
            marks.assign(n, 0);
            stamp = 1;
        }
        heap.clear();
    }
    uint32_t g_of(uint32_t c) const { return marks[c] == stamp ? g[c] : UINT32_MAX; }
    void set(uint32_t c, uint32_t gv, uint32_t p) {
        marks[c] = stamp;
        g[c] = gv;
        pred[c] = p;
    }
};

constinit local::Local<local::Cell<SearchScratch>> SEARCH{[] { return local::Cell<SearchScratch>(); }};

int64_t heuristic(Grid grid, int32_t x, int32_t y, int32_t tx, int32_t ty) {
    if (grid == Grid::Hex) return 2 * hex_distance(x, y, tx, ty);
    int64_t dx = std::llabs(int64_t{x} - tx), dy = std::llabs(int64_t{y} - ty);
    return std::min(dx, dy) + 2 * std::max(dx, dy);
}

}  // namespace

Path TileMap::search(Cell start, const CellTest& goal, std::optional<Cell> target, int32_t weight, size_t budget,
                     const StepCost& step) const {
    Path path;
    if (!inside(start.first, start.second) || goal(start.first, start.second)) return path;
    if (target && !inside(target->first, target->second)) return path;
    auto h = [&](int32_t x, int32_t y) -> int64_t {
        return target ? heuristic(grid, x, y, target->first, target->second) * weight : 0;
    };
    SEARCH.with_borrow_mut([&](SearchScratch& s) {
        s.begin(cell_count());
        auto greater = [](const auto& a, const auto& b) { return a > b; };
        uint32_t st = static_cast<uint32_t>(index(start.first, start.second));
        s.set(st, 0, UINT32_MAX);
        s.heap.push_back({h(start.first, start.second), 0, st});
        size_t expanded = 0;
        const uint32_t w = static_cast<uint32_t>(width);
        while (!s.heap.empty()) {
            std::pop_heap(s.heap.begin(), s.heap.end(), greater);
            auto [f, g, c] = s.heap.back();
            s.heap.pop_back();
            if (g > s.g_of(c)) continue;
            int32_t x = static_cast<int32_t>(c % w), y = static_cast<int32_t>(c / w);
            if (c != st && goal(x, y)) {
                for (uint32_t k = c; k != st; k = s.pred[k])
                    path.push_back({static_cast<int32_t>(k % w), static_cast<int32_t>(k / w)});
                std::reverse(path.begin(), path.end());
                return;
            }
            if (expanded >= budget) return;
            ++expanded;
            for (Cell t : neighbours(grid, x, y)) {
                if (!inside(t.first, t.second)) continue;
                std::optional<uint16_t> cost = step(x, y, t.first, t.second);
                if (!cost || *cost == 0) continue;
                uint32_t factor = grid == Grid::Square && t.first != x && t.second != y ? 3 : 2;
                uint32_t nd = g + uint32_t{*cost} * factor;
                uint32_t ti = static_cast<uint32_t>(index(t.first, t.second));
                if (nd < s.g_of(ti)) {
                    s.set(ti, nd, c);
                    s.heap.push_back({int64_t{nd} + h(t.first, t.second), nd, ti});
                    std::push_heap(s.heap.begin(), s.heap.end(), greater);
                }
            }
        }
    });
    return path;
}

Path TileMap::path_where(Cell start, Cell goal, size_t budget, const CellTest& allowed) const {
    if (!cost(goal.first, goal.second) || !allowed(goal.first, goal.second)) return {};
    return search(
        start, [&](int32_t x, int32_t y) { return x == goal.first && y == goal.second; }, goal, 3, budget,
        [&](int32_t, int32_t, int32_t x, int32_t y) -> std::optional<uint16_t> {
            auto c = cost(x, y);
            if (!c || !allowed(x, y)) return std::nullopt;
            return c;
        });
}

Path TileMap::path_by(Cell start, Cell goal, size_t budget, const StepCost& step) const {
    return search(
        start, [&](int32_t x, int32_t y) { return x == goal.first && y == goal.second; }, goal, 1, budget, step);
}

// Labels do not depend on the order cells are visited in, only on which
// cell of a region comes first in row-major order: union-find over the
// neighbours met earlier, each root the region's first cell, then one
// row-major pass that numbers roots as met. Linear, and no stack that can
// grow to the size of the map.
Regions TileMap::regions() const {
    Regions r;
    const size_t n = cell_count();
    std::vector<int32_t>& a = r.labels;  // first the parent of each cell, then its label
    a.assign(n, -1);
    const uint32_t w = static_cast<uint32_t>(width);
    auto find = [&](uint32_t x) {
        while (static_cast<uint32_t>(a[x]) != x) {
            a[x] = a[static_cast<uint32_t>(a[x])];  // halving keeps every parent at or before its child
            x = static_cast<uint32_t>(a[x]);
        }
        return x;
    };
    auto join = [&](uint32_t i, uint32_t t) {
        const uint32_t ra = find(i), rb = find(t);
        if (ra < rb) a[rb] = static_cast<int32_t>(ra);
        else if (rb < ra) a[ra] = static_cast<int32_t>(rb);
    };
    // Only the neighbours already seen, and of those only the ones the rows
    // before have not joined yet: a cell next to two neighbours that touch
    // each other takes one of them. A new cell is its own root, so its first
    // neighbour just gives it that neighbour's root.
    const bool square = grid == Grid::Square;
    for (uint32_t y = 0, i = 0; y < static_cast<uint32_t>(height); ++y) {
        // The row above's cells left of, over and right of x (hex: its two
        // neighbours there, shifted by the row's offset).
        const uint32_t shift = square ? 0 : (y & 1);
        for (uint32_t x = 0; x < w; ++x, ++i) {
            if (land[i] == 0) continue;
            const bool left = x > 0 && land[i - 1] != 0;
            if (y == 0) {
                a[i] = left ? a[i - 1] : static_cast<int32_t>(i);
                continue;
            }
            const uint32_t up = i - w;
            // Square: N touches NW, NE and W. Hex: the upper left touches
            // the upper right and W.
            const bool has_ul = square ? x > 0 : x + shift > 0;
            const uint32_t ul = up - 1 + shift;
            const bool has_ur = square ? x + 1 < w : x + shift < w;
            const uint32_t ur = up + shift;
            if (square && land[up] != 0) {
                a[i] = static_cast<int32_t>(find(up));
                continue;
            }
            if (!square && has_ul && land[ul] != 0) {
                a[i] = static_cast<int32_t>(find(ul));
                continue;
            }
            // Square: W and NW touch; hex: W alone is left.
            if (left) a[i] = static_cast<int32_t>(find(i - 1));
            else if (square && has_ul && land[ul] != 0) a[i] = static_cast<int32_t>(find(ul));
            else a[i] = static_cast<int32_t>(i);
            // The neighbour up and right: square NE, hex upper right.
            const uint32_t right_up = square ? up + 1 : ur;
            if (has_ur && land[right_up] != 0) join(i, right_up);
        }
    }
    // A cell's parent lies at or before it, so it is already a label here.
    for (uint32_t i = 0; i < n; ++i) {
        if (a[i] < 0) continue;
        const uint32_t p = static_cast<uint32_t>(a[i]);
        if (p == i) {
            a[i] = static_cast<int32_t>(r.sizes.size());
            r.sizes.push_back(1);
        } else {
            a[i] = a[p];
            ++r.sizes[static_cast<size_t>(a[i])];
        }
    }
    return r;
}

}  // namespace rules::map
