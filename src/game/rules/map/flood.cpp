// Distance floods grown from goal cells toward one target cell, with equal
// distances expanded in frontier order so early stops are reproducible.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/diag/panic.hpp"
#include "game/rules/map/flood_scratch.hpp"
#include "game/rules/map/flood_within.hpp"
#include "game/rules/map/tile_map.hpp"

namespace rules::map {

namespace {

struct Seed {
    uint32_t cell;
    uint32_t value;
};

// Step costs in the padded map: a cost of 0, or one so large that even a
// straight step passes the largest distance, becomes BLOCKED, which no step
// can improve a distance with (2 × 0x8000 > 65535).
constexpr uint32_t BLOCKED = 0x8000;

// A cell's flood cost: the 16-bit product with wrap-around (in unsigned
// arithmetic: two u16 promote to int, whose product may overflow).
inline uint16_t cell_cost(uint16_t a, uint16_t b) { return static_cast<uint16_t>(uint32_t{a} * b); }
constexpr uint32_t DISTANCE = 0xFFFF;

// The 3 × 4 block of cells from c - w - 1 to c + w + 2 as three rows of
// four lanes: lane 4r + j is cell c + (r - 1) × w + j - 1.
using V4 = uint32_t __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));

inline V4 load4(const uint32_t* p) {
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(uint32_t* p, V4 v) { std::memcpy(p, &v, sizeof v); }
// Bit j set where lane j is all ones.
inline uint32_t lane_bits(V4 m) {
#if defined(__SSE2__)
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(m))));
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

// Which lanes of the block are neighbours, their step factors, and the
// relaxation order over them.
struct Block {
    V4 active[3];
    V4 diagonal[3];        // factor 3
    uint8_t slots[3][16];  // a row's lane bits as relaxation-order bits
    uint8_t lane[8];       // relaxation slot → lane
    int count = 0;         // slots
};

constexpr Block block(std::initializer_list<int> order_lanes, std::initializer_list<int> diagonal_lanes) {
    Block k{};
    for (int lane : order_lanes) {
        k.active[lane / 4][lane % 4] = ~0u;
        k.lane[k.count] = static_cast<uint8_t>(lane);
        for (uint32_t bits = 0; bits < 16; ++bits)
            if (bits >> (lane % 4) & 1) k.slots[lane / 4][bits] |= static_cast<uint8_t>(1u << k.count);
        ++k.count;
    }
    for (int lane : diagonal_lanes) k.diagonal[lane / 4][lane % 4] = ~0u;
    return k;
}

// Relaxation order: square W, SW, S, SE, E, NE, N, NW; hex lower right,
// lower left, upper right, upper left, E, W, for even and odd map rows.
const Block SQUARE_BLOCK = block({4, 8, 9, 10, 6, 2, 1, 0}, {8, 10, 2, 0});
const Block HEX_BLOCKS[2] = {block({9, 8, 1, 0, 6, 4}, {}), block({10, 9, 2, 1, 6, 4}, {})};

template <bool SQUARE>
const Block& block_of(uint32_t c, uint32_t w) {
    // Map rows are padded rows less one: odd map rows sit on even ones.
    if constexpr (SQUARE) return SQUARE_BLOCK;
    else return HEX_BLOCKS[((c / w) & 1) ^ 1];
}

// What an expansion improved: bit i for relaxation slot i, and the new
// distance of each lane (already written when the slots were relaxed one
// by one; writing it again changes nothing).
struct Improved {
    uint32_t slots = 0;
    uint32_t d[12];
};

// Relaxes the neighbours of c one by one in relaxation order; true when the
// target improved, which ends the flood at once.
bool expand_in_order(const Block& k, uint32_t* cells, const uint32_t* lane_cell, uint32_t c, uint32_t d,
                     uint32_t target, Improved& out) {
    for (int i = 0; i < k.count; ++i) {
        const uint32_t lane = k.lane[i], t = c + lane_cell[lane];
        const uint32_t v = cells[t];
        const uint32_t nd = d + (k.diagonal[lane / 4][lane % 4] ? 3 : 2) * (v >> 16);
        if (nd >= (v & DISTANCE)) continue;
        cells[t] = (v & ~DISTANCE) | nd;
        if (t == target) return true;
        out.slots |= 1u << i;
        out.d[lane] = nd;
    }
    return false;
}

// Relaxes all neighbours of c at once, which gives the same cells as
// relaxing them in order since no neighbour's step depends on another's.
// Only the early stop at the target depends on the order: near the target
// the cells are relaxed one by one. `lane_cell` holds each lane's offset
// from c (stride w), and the border makes every neighbour a cell. The
// caller writes the improved distances: the next cell's block overlaps this
// one, and loading it over a wide store of this block would stall.
[[gnu::always_inline]] inline bool expand(const Block& k, uint32_t* cells, uint32_t w, const uint32_t* lane_cell,
                                          uint32_t c, uint32_t d, uint32_t target, Improved& out) {
    if (target - (c - w - 1) <= 2 * w + 3) return expand_in_order(k, cells, lane_cell, c, d, target, out);
    const V4 dv = V4{} + d;
    auto row = [&](int r, uint32_t* at) {
        const V4 v = load4(at);
        const V4 cost = v >> 16;
        const V4 step = dv + cost + cost + (cost & k.diagonal[r]);
        const V4 better = reinterpret_cast<V4>(reinterpret_cast<V4i>(step) < reinterpret_cast<V4i>(v & DISTANCE)) &
                          k.active[r];
        store4(out.d + 4 * r, step);
        return static_cast<uint32_t>(k.slots[r][lane_bits(better)]);
    };
    // In row order: the rows' blocks overlap on a map one cell wide.
    out.slots = row(0, cells + c - w - 1);
    out.slots |= row(1, cells + c - 1);
    out.slots |= row(2, cells + c + w - 1);
    return false;
}

using Entry = FloodScratch::Entry;

// Merges two runs ascending by label into out, from both ends at once so
// that the two halves' load-compare chains overlap. Which run gives the next
// entry is a coin toss to the branch predictor, so it is chosen without a
// branch; a run used up reads as labels past every live one (the all-ones
// tail label from the front, the head's 0 from the back), which needs one
// readable entry on each side of the runs.
// One of two pointers by a 0 or 1, as arithmetic: the compiler would make a
// branch of a conditional.
inline const Entry* pick(const Entry* if0, const Entry* if1, size_t which) {
    const uintptr_t m = 0 - static_cast<uintptr_t>(which);
    return reinterpret_cast<const Entry*>((reinterpret_cast<uintptr_t>(if1) & m) |
                                          (reinterpret_cast<uintptr_t>(if0) & ~m));
}

void merge_runs(const Entry* a0, const Entry* a1, const Entry* b0, const Entry* b1, Entry* out) {
    const size_t n = static_cast<size_t>((a1 - a0) + (b1 - b0));
    const Entry *fa = a0, *fb = b0, *ba = a1 - 1, *bb = b1 - 1;
    Entry* front = out;
    Entry* back = out + n - 1;
    auto step_front = [&] {
        uint64_t la = fa->label, lb = fb->label;
        la = fa != a1 ? la : TAIL_LABEL;
        lb = fb != b1 ? lb : TAIL_LABEL;
        const size_t from_b = lb < la;
        *front++ = *pick(fa, fb, from_b);
        fa += 1 - from_b;
        fb += from_b;
    };
    for (size_t i = n / 2; i != 0; --i) {
        step_front();
        uint64_t la = ba->label, lb = bb->label;
        la = ba + 1 != a0 ? la : 0;
        lb = bb + 1 != b0 ? lb : 0;
        const size_t from_a = lb < la;
        *back-- = *pick(bb, ba, from_a);
        ba -= from_a;
        bb -= 1 - from_a;
    }
    if (n & 1) step_front();
}

// The n entries from e in label order. Each expanded bucket adds its
// improvements to a later bucket in frontier order, so a bucket is a few
// ascending runs (about one per distinct step cost): merging them costs far
// less than sorting.
std::pair<const Entry*, const Entry*> in_label_order(FloodScratch& s, const Entry* e, uint32_t n) {
    auto& runs = s.runs;
    runs.clear();
    runs.push_back(0);
    for (uint32_t i = 1; i < n; ++i)
        if (e[i].label < e[i - 1].label) runs.push_back(i);
    if (runs.size() == 1) return {e, e + n};
    runs.push_back(n);
    // Both buffers keep a spare entry before and after the runs; they only
    // grow, so no bucket pays for clearing them.
    for (auto& m : s.merged)
        if (m.size() < n + 2) m.resize(n + 2);
    Entry* src = s.merged[0].data() + 1;
    Entry* dst = s.merged[1].data() + 1;
    std::copy(e, e + n, src);
    while (runs.size() > 2) {
        size_t kept = 1, i = 0;
        for (; i + 2 < runs.size(); i += 2) {
            merge_runs(src + runs[i], src + runs[i + 1], src + runs[i + 1], src + runs[i + 2], dst + runs[i]);
            runs[kept++] = runs[i + 2];
        }
        if (i + 1 < runs.size()) {
            std::copy(src + runs[i], src + runs[i + 1], dst + runs[i]);
            runs[kept++] = runs[i + 1];
        }
        runs.resize(kept);
        std::swap(src, dst);
    }
    return {src, src + n};
}

template <bool SQUARE>
void flood_passable(FloodScratch& s, uint32_t w, const std::vector<Seed>& seeds, uint32_t target) {
    Frontier& f = s.frontier;
    uint32_t d0 = UNREACHED;
    // Each seed's entry holds the label its node got on insertion; a relabel
    // forced by a later seed does not refresh it, so past about 63 equal
    // seeds the later ones sort first.
    for (const Seed& sd : seeds) {
        uint32_t last = f.insert_after(f.nodes[1].prev);
        s.push(sd.value, {f.nodes[last].label, last, sd.cell});
        if (!f.in_order(last)) f.relabel();
        d0 = std::min(d0, sd.value);
    }
    size_t pending = seeds.size();
    uint32_t* cells = s.cells.data();
    uint32_t lane_cell[12];
    for (uint32_t lane = 0; lane < 12; ++lane) lane_cell[lane] = (lane / 4 - 1) * w + lane % 4 - 1;
    // With nothing pending no bucket is looked for: past the last one the
    // search would walk every word of the filled bits.
    for (uint32_t d = s.next_filled(d0); d < 65536 && pending > 0; d = pending > 0 ? s.next_filled(d + 1) : 65536) {
        // Detached from its distance, so a relabel leaves its labels (and
        // the order already taken) alone.
        const FloodScratch::Bucket& work = s.work_on(d);
        pending -= work.size;
        const auto [first, last] = in_label_order(s, work.data, work.size);
        for (const Entry* it = first; it != last; ++it) {
            const Entry& e = *it;
            const uint32_t c = e.cell;
            if ((cells[c] & DISTANCE) < d) {
                f.remove(e.node);
                continue;
            }
            const Block& k = block_of<SQUARE>(c, w);
            Improved imp;
            if (expand(k, cells, w, lane_cell, c, d, target, imp)) return;
            if (imp.slots == 0) {
                f.remove(e.node);
                continue;
            }
            // The new nodes take the expanded cell's place, in relaxation
            // order; the first takes over its node, as removing it and
            // inserting into the freed slot would. Entries go into their
            // buckets at once: a relabel below refreshes them with the rest.
            Frontier::Node* nodes = f.nodes.data();
            const uint64_t lp = nodes[nodes[e.node].prev].label, lq = nodes[nodes[e.node].next].label;
            uint32_t bits = imp.slots;
            uint32_t lane = k.lane[__builtin_ctz(bits)];
            uint32_t node = e.node, t = c + lane_cell[lane];
            uint64_t label = lq / 2 + lp / 2;
            bool ok = lp < label;
            nodes[node].label = label;
            cells[t] = (cells[t] & ~DISTANCE) | imp.d[lane];
            s.push(imp.d[lane], {label, node, t});
            ++pending;
            for (bits &= bits - 1; bits != 0; bits &= bits - 1) {
                lane = k.lane[__builtin_ctz(bits)];
                t = c + lane_cell[lane];
                cells[t] = (cells[t] & ~DISTANCE) | imp.d[lane];
                node = f.insert_after(node);
                const uint64_t next = f.nodes[node].label;
                ok &= label < next;
                label = next;
                s.push(imp.d[lane], {label, node, t});
                ++pending;
            }
            ok &= label < lq;
            if (!ok) {
                f.relabel();
                for (uint32_t bd : s.touched) {
                    FloodScratch::Bucket& b = s.buckets[bd];
                    for (uint32_t i = 0; i < b.size; ++i) b.data[i].label = f.nodes[b.data[i].node].label;
                }
            }
        }
    }
}

bool diagonal_slot(int k) { return (k & 1) == 0; }  // NW, NE, SE, SW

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

// The part of the map a flood may enter: cells outside count as closed, as
// a mask of 0 would make them.
struct Open {
    int32_t x0, x1, y0, y1;  // inclusive
    bool holds(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The passable flood on a copy of the map with a blocked border, so no
// neighbour needs an edge test; the field is copied back afterwards. The
// seeds move to the padded cells. Only the rows and columns of the open
// part are copied when every seed lies there (its first row taken back to
// an even one, so hex rows keep their parity); the rest stays unreached,
// as a closed cell does.
void flood_padded(const TileMap& m, FloodScratch& s, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                  std::vector<uint16_t>& field, std::vector<Seed>& seeds, uint32_t target, const Open& open) {
    const size_t mw = static_cast<size_t>(m.width);
    Open r{open.x0, open.x1, open.y0 & ~1, open.y1};
    auto in_rect = [&](uint32_t c) { return r.holds(c % mw, c / mw); };
    if (!in_rect(target) || !std::all_of(seeds.begin(), seeds.end(), [&](const Seed& sd) { return in_rect(sd.cell); }))
        r = {0, m.width - 1, 0, m.height - 1};
    const size_t x0 = static_cast<size_t>(r.x0), y0 = static_cast<size_t>(r.y0);
    const size_t w = static_cast<size_t>(r.x1 - r.x0 + 1), h = static_cast<size_t>(r.y1 - r.y0 + 1);
    const size_t pw = w + 2, count = pw * (h + 2);
    if (count > UINT32_MAX) diag::panic("a flood map fits 32-bit cell indices");
    // One cell past the end: the last row's block reads a lane beyond it.
    s.cells.resize(count + 1);
    uint32_t* __restrict cells = s.cells.data();
    constexpr uint32_t EDGE = BLOCKED << 16 | DISTANCE;
    std::fill(cells, cells + pw + 1, EDGE);
    std::fill(cells + count - pw - 1, cells + count + 1, EDGE);
    const uint16_t* __restrict pa = a.data();
    const uint16_t* __restrict pb = b.data();
    // The open columns of the rectangle, as offsets into its rows.
    const size_t ox0 = static_cast<size_t>(std::max(open.x0, r.x0) - r.x0);
    const size_t ox1 = static_cast<size_t>(std::min(open.x1, r.x1) - r.x0) + 1;
    for (size_t y = 0; y < h; ++y) {
        uint32_t* row = cells + (y + 1) * pw + 1;
        const int64_t my = static_cast<int64_t>(y0 + y);
        const bool row_open = my >= open.y0 && my <= open.y1;
        const size_t from = row_open ? ox0 : w, to = row_open ? ox1 : w;
        const uint16_t* ra = pa + (y0 + y) * mw + x0;
        const uint16_t* rb = pb + (y0 + y) * mw + x0;
        for (size_t x = 0; x < from; ++x) row[x] = EDGE;
        for (size_t x = from; x < to; ++x) {
            uint32_t c = cell_cost(ra[x], rb[x]);
            c = c - 1 < BLOCKED - 1 ? c : BLOCKED;
            row[x] = c << 16 | DISTANCE;
        }
        for (size_t x = to; x < w; ++x) row[x] = EDGE;
        row[w] = EDGE;
        row[w + 1] = EDGE;
    }
    auto padded = [&](uint32_t c) { return static_cast<uint32_t>((c / mw - y0 + 1) * pw + c % mw - x0 + 1); };
    for (Seed& sd : seeds) {
        sd.cell = padded(sd.cell);
        cells[sd.cell] = (cells[sd.cell] & ~DISTANCE) | sd.value;
    }
    if (m.grid == Grid::Square) flood_passable<true>(s, static_cast<uint32_t>(pw), seeds, padded(target));
    else flood_passable<false>(s, static_cast<uint32_t>(pw), seeds, padded(target));
    uint16_t* __restrict out = field.data();
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* row = cells + (y + 1) * pw + 1;
        uint16_t* ro = out + (y0 + y) * mw + x0;
        for (size_t x = 0; x < w; ++x) ro[x] = static_cast<uint16_t>(row[x]);
    }
}

FloodField flood_open(const TileMap& m, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                      const std::vector<Goal>& goals, Cell target, const Open& open) {
    FloodField out;
    out.width = m.width;
    size_t n = m.cell_count();
    out.field.assign(n, UNREACHED);
    if (!m.inside(target.first, target.second)) return out;
    if (a.size() < n || b.size() < n) diag::panic("flood costs cover the map");
    std::vector<Seed> seeds;
    seeds.reserve(goals.size());
    for (const Goal& g : goals) {
        if (!m.inside(g.column, g.row)) continue;
        uint32_t c = static_cast<uint32_t>(m.index(g.column, g.row));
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
    uint32_t t = static_cast<uint32_t>(m.index(target.first, target.second));
    std::erase_if(seeds, [&](const Seed& s) { return s.cell == t; });
    for (const Seed& s : seeds) out.field[s.cell] = static_cast<uint16_t>(s.value);
    out.seeds = seeds.size();
    const uint32_t mw = static_cast<uint32_t>(m.width);
    SCRATCH.with_borrow_mut([&](FloodScratch& s) {
        s.begin(n);
        if (open.holds(t % mw, t / mw) && cell_cost(a[t], b[t]) != 0) {
            flood_padded(m, s, a, b, out.field, seeds, t, open);
        } else {
            s.cost.resize(n);
            uint16_t* __restrict cost = s.cost.data();
            const uint16_t* __restrict pa = a.data();
            const uint16_t* __restrict pb = b.data();
            for (size_t i = 0; i < n; ++i) cost[i] = cell_cost(pa[i], pb[i]);
            if (open.x0 > 0 || open.y0 > 0 || open.x1 < m.width - 1 || open.y1 < m.height - 1)
                close_outside(s.cost, m.width, m.height, open.x0, open.x1, open.y0, open.y1);
            flood_blocked(m, s, out.field, seeds, t);
        }
        s.clear_buckets();
    });
    return out;
}

}  // namespace

FloodField TileMap::flood_maps(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                               const std::vector<Goal>& goals, Cell target) const {
    return flood_open(*this, a, b, goals, target, {0, width - 1, 0, height - 1});
}

FloodField flood_within(const TileMap& m, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                        const std::vector<Goal>& goals, Cell target, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return flood_open(m, a, b, goals, target,
                      {std::max(x0, 0), std::min(x1, m.width - 1), std::max(y0, 0), std::min(y1, m.height - 1)});
}

void close_outside(std::vector<uint16_t>& cells, int32_t width, int32_t height, int32_t x0, int32_t x1, int32_t y0,
                   int32_t y1) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (y >= y0 && y <= y1 && x >= x0 && x <= x1) continue;
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (i < cells.size()) cells[i] = 0;
        }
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
