// Distance floods grown from goal cells toward one target cell, with equal
// distances expanded in frontier order so early stops are reproducible.
#include <algorithm>

#include "diag/panic.hpp"
#include "rules/map/flood_scratch.hpp"
#include "rules/map/tile_map.hpp"

namespace rules::map {

namespace {

struct Seed {
    uint32_t cell;
    uint32_t value;
};

// Relaxation slots (indices into neighbour_slots) and their step factors:
// square W, SW, S, SE, E, NE, N, NW; hex lower right, lower left, upper
// right, upper left, E, W.
constexpr int SQUARE_ORDER[8] = {7, 6, 5, 4, 3, 2, 1, 0};
constexpr uint32_t SQUARE_FACTOR[8] = {2, 3, 2, 3, 2, 3, 2, 3};
constexpr int HEX_ORDER[6] = {5, 4, 3, 2, 1, 0};
constexpr uint32_t HEX_FACTOR[6] = {2, 2, 2, 2, 2, 2};

bool diagonal_slot(int k) { return (k & 1) == 0; }  // NW, NE, SE, SW

void flood_passable(const TileMap& m, FloodScratch& s, std::vector<uint16_t>& field, const std::vector<Seed>& seeds,
                    uint32_t target) {
    Frontier& f = s.frontier;
    uint32_t d0 = UNREACHED;
    uint32_t last = 0;
    for (const Seed& sd : seeds) {
        last = f.insert_after(f.nodes[1].prev, sd.cell);
        if (!f.in_order(last)) f.relabel();
        d0 = std::min(d0, sd.value);
    }
    // Entries after every seed is placed, so they hold the final labels.
    {
        uint32_t node = f.nodes[0].next;
        for (const Seed& sd : seeds) {
            auto& b = s.buckets[sd.value];
            if (b.empty()) s.touched.push_back(sd.value);
            b.push_back({f.nodes[node].label, node, sd.cell});
            node = f.nodes[node].next;
        }
    }
    size_t pending = seeds.size();
    const bool square = m.grid == Grid::Square;
    const int slots = square ? 8 : 6;
    const int* order = square ? SQUARE_ORDER : HEX_ORDER;
    auto& work = s.work;
    const uint16_t* cost = s.cost.data();
    uint16_t* fd = field.data();
    const uint32_t w = static_cast<uint32_t>(m.width), h = static_cast<uint32_t>(m.height);
    const uint32_t* factor = square ? SQUARE_FACTOR : HEX_FACTOR;
    // Square slots in relaxation order as index offsets.
    const uint32_t offset[8] = {uint32_t(-1), w - 1, w, w + 1, 1, 1 - w, uint32_t(0) - w, uint32_t(0) - w - 1};
    for (uint32_t d = d0; d < 65536 && pending > 0; ++d) {
        auto& bucket = s.buckets[d];
        if (bucket.empty()) continue;
        work.swap(bucket);
        bucket.clear();
        pending -= work.size();
        bool sorted = true;
        for (size_t i = 1; i < work.size(); ++i)
            if (work[i].label < work[i - 1].label) {
                sorted = false;
                break;
            }
        // Live nodes hold distinct labels, so an unstable sort orders
        // the entries as a stable one would.
        if (!sorted)
            std::sort(work.begin(), work.end(),
                      [](const FloodScratch::Entry& a, const FloodScratch::Entry& b) { return a.label < b.label; });
        for (const auto& e : work) {
            uint32_t c = e.cell;
            if (field[c] < d) {
                f.remove(e.node);
                continue;
            }
            uint32_t better_cell[8], better_d[8], better_node[8];
            int better = 0;
            auto relax = [&](int k, uint32_t t) {
                uint32_t ct = cost[t];
                if (ct == 0) return false;
                uint32_t nd = d + factor[k] * ct;
                if (nd >= fd[t]) return false;
                fd[t] = static_cast<uint16_t>(nd);
                if (t == target) return true;
                better_cell[better] = t;
                better_d[better] = nd;
                ++better;
                return false;
            };
            // Interior square cells take their neighbours as fixed offsets,
            // in relaxation order, with no edge tests.
            const uint32_t x = c % w, y = c / w;
            if (square && x - 1 < w - 2 && y - 1 < h - 2) {
                for (int k = 0; k < 8; ++k)
                    if (relax(k, c + offset[k])) return;
            } else {
                uint32_t nb[8];
                m.neighbour_slots(c, nb);
                for (int k = 0; k < slots; ++k)
                    if (nb[order[k]] != UINT32_MAX && relax(k, nb[order[k]])) return;
            }
            uint32_t prev = f.nodes[e.node].prev;
            f.remove(e.node);
            if (better == 0) continue;
            uint32_t at = prev;
            bool ok = true;
            for (int i = 0; i < better; ++i) better_node[i] = at = f.insert_after(at, better_cell[i]);
            for (int i = 0; i < better; ++i)
                if (!f.in_order(better_node[i])) {
                    ok = false;
                    break;
                }
            if (!ok) {
                f.relabel();
                for (uint32_t bi : s.touched)
                    for (auto& en : s.buckets[bi]) en.label = f.nodes[en.node].label;
            }
            for (int i = 0; i < better; ++i) {
                auto& b = s.buckets[better_d[i]];
                if (b.empty()) s.touched.push_back(better_d[i]);
                b.push_back({f.nodes[better_node[i]].label, better_node[i], better_cell[i]});
            }
            pending += static_cast<size_t>(better);
        }
        work.clear();
    }
}

void flood_blocked(const TileMap& m, FloodScratch& s, std::vector<uint16_t>& field, const std::vector<Seed>& seeds,
                   uint32_t target) {
    uint32_t stamp = s.stamp;
    for (const Seed& sd : seeds) s.seed_marks[sd.cell] = stamp;
    s.fifo.clear();
    s.fifo.push_back(target);
    s.visit_marks[target] = stamp;
    bool met = false;
    uint32_t nb[8];
    for (size_t head = 0; head < s.fifo.size() && !met; ++head) {
        m.neighbour_slots(s.fifo[head], nb);
        for (uint32_t t : nb) {
            if (t == UINT32_MAX) continue;
            if (s.seed_marks[t] == stamp) {
                met = true;
                break;
            }
            if (s.cost[t] != 0 && s.visit_marks[t] != stamp) {
                s.visit_marks[t] = stamp;
                s.fifo.push_back(t);
            }
        }
    }
    if (!met) return;
    s.list.clear();
    m.neighbour_slots(target, nb);
    for (uint32_t t : nb)
        if (t != UINT32_MAX && s.cost[t] != 0) s.list.push_back(t);
    auto greater = [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) { return a > b; };
    s.heap.clear();
    for (const Seed& sd : seeds) s.heap.push_back({sd.value, sd.cell});
    std::make_heap(s.heap.begin(), s.heap.end(), greater);
    const bool square = m.grid == Grid::Square;
    while (!s.heap.empty()) {
        std::pop_heap(s.heap.begin(), s.heap.end(), greater);
        auto [d, c] = s.heap.back();
        s.heap.pop_back();
        bool done = true;
        for (uint32_t t : s.list)
            if (field[t] > d) {
                done = false;
                break;
            }
        if (done) return;
        if (field[c] < d) continue;
        m.neighbour_slots(c, nb);
        for (int k = 0; k < 8; ++k) {
            uint32_t t = nb[k];
            if (t == UINT32_MAX || s.cost[t] == 0) continue;
            uint32_t factor = square && diagonal_slot(k) ? 3 : 2;
            uint32_t nd = d + factor * s.cost[t];
            if (nd < field[t]) {
                field[t] = static_cast<uint16_t>(nd);
                s.heap.push_back({nd, t});
                std::push_heap(s.heap.begin(), s.heap.end(), greater);
            }
        }
    }
}

}  // namespace

FloodField TileMap::flood_maps(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                               const std::vector<Goal>& goals, Cell target) const {
    FloodField out;
    out.width = width;
    size_t n = cell_count();
    out.field.assign(n, UNREACHED);
    if (!inside(target.first, target.second)) return out;
    if (a.size() < n || b.size() < n) diag::panic("flood costs cover the map");
    std::vector<Seed> seeds;
    for (const Goal& g : goals) {
        if (!inside(g.column, g.row)) continue;
        uint32_t c = static_cast<uint32_t>(index(g.column, g.row));
        if (a[c] == 0) continue;
        uint32_t v = std::min<uint32_t>(g.value, 32766);
        bool smaller = false;
        for (const Seed& s : seeds)
            if (s.cell == c && s.value - 1 < v) {
                smaller = true;
                break;
            }
        if (!smaller) seeds.push_back({c, v + 1});
    }
    uint32_t t = static_cast<uint32_t>(index(target.first, target.second));
    std::erase_if(seeds, [&](const Seed& s) { return s.cell == t; });
    for (const Seed& s : seeds) out.field[s.cell] = static_cast<uint16_t>(s.value);
    out.seeds = seeds.size();
    SCRATCH.with_borrow_mut([&](FloodScratch& s) {
        s.begin(n);
        s.cost.resize(n);
        uint16_t* __restrict cost = s.cost.data();
        const uint16_t* __restrict pa = a.data();
        const uint16_t* __restrict pb = b.data();
        for (size_t i = 0; i < n; ++i) cost[i] = static_cast<uint16_t>(pa[i] * pb[i]);
        if (s.cost[t] != 0) flood_passable(*this, s, out.field, seeds, t);
        else flood_blocked(*this, s, out.field, seeds, t);
        for (uint32_t bi : s.touched) s.buckets[bi].clear();
        s.touched.clear();
    });
    return out;
}

FloodField TileMap::flood_field(const CellFn& a, const CellFn& b, const std::vector<Goal>& goals, Cell target) const {
    std::vector<uint16_t> va(cell_count()), vb(cell_count());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            va[index(x, y)] = a(x, y);
            vb[index(x, y)] = b(x, y);
        }
    return flood_maps(va, vb, goals, target);
}

Path TileMap::descend(const std::vector<uint16_t>& field, Cell from) const {
    Path path;
    if (!inside(from.first, from.second)) return path;
    uint32_t c = static_cast<uint32_t>(index(from.first, from.second));
    if (c >= field.size()) return path;
    uint32_t e = field[c];
    if (e == 0) return path;
    uint32_t nb[8];
    for (;;) {
        neighbour_slots(c, nb);
        uint32_t best = UINT32_MAX, bo = e;
        for (uint32_t t : nb) {
            if (t == UINT32_MAX || t >= field.size()) continue;
            uint32_t o = field[t];
            if (o > 0 && o < bo) {
                bo = o;
                best = t;
            }
        }
        if (best == UINT32_MAX) return path;
        c = best;
        e = bo;
        path.push_back({static_cast<int32_t>(c % static_cast<uint32_t>(width)),
                        static_cast<int32_t>(c / static_cast<uint32_t>(width))});
    }
}

std::optional<Route> TileMap::flood_route(const CellFn& a, const CellFn& b, const std::vector<Goal>& goals,
                                          Cell target) const {
    if (!inside(target.first, target.second)) return std::nullopt;
    FloodField f = flood_field(a, b, goals, target);
    if (f.field[index(target.first, target.second)] == UNREACHED) return std::nullopt;
    Route r;
    r.path = descend(f.field, target);
    uint32_t cost = a(target.first, target.second);
    Cell prev = target;
    for (Cell c : r.path) {
        r.cost += cost;
        if (grid == Grid::Square && c.first != prev.first && c.second != prev.second) r.cost += cost / 2;
        cost = a(c.first, c.second);
        prev = c;
    }
    return r;
}

}  // namespace rules::map
