#include "ui/kit/controls/widgets/fingers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"

namespace ui::widgets {

using shell::Rect;

namespace {

struct LastIndex {
    FingerIndex index;
    bool stale = true;
};
constinit local::Local<local::Cell<LastIndex>> FINGER_LAST_INDEX{[] { return local::Cell<LastIndex>(); }};

}  // namespace

void rotate_fingers() {
    FINGER_LAST_INDEX.with_borrow_mut([](LastIndex& l) { l.stale = true; });
    auto move = [](const local::Local<local::Cell<Rects>>& now, const local::Local<local::Cell<Rects>>& last) {
        now.with_borrow_mut([&](Rects& n) {
            last.with_borrow_mut([&](Rects& l) {
                // Swap so both lists keep their capacity from frame to frame.
                std::swap(n, l);
                n.clear();
            });
        });
    };
    move(FINGER_NOW, FINGER_LAST);
    move(FINGER_WINDOWS_NOW, FINGER_WINDOWS_LAST);
}

namespace {
// The input layer turns the widgets' frame over as each frame's input
// begins: the finger lists, and the capture's release and press, which
// answer only within their own frame (a shell that starts again counts its
// frames from 0).
void widgets_frame_start() {
    rotate_fingers();
    capture_frame_start();
}
[[maybe_unused]] const bool ROTATING = (frame_input::on_frame_start(widgets_frame_start), true);
}  // namespace

void note_finger_target(Rect r) {
    FINGER_NOW.with_borrow_mut([&](Rects& v) { v.push_back(r); });
}

void note_window(Rect r) {
    FINGER_WINDOWS_NOW.with_borrow_mut([&](Rects& v) { v.push_back(r); });
}

namespace {

// The growth works in two passes. The first moves each edge halfway to the
// nearest target level with the button (left, right) or in its column
// (above, below): a max or min, so the order of the targets does not matter.
// The second trims the grown box against the targets off both axes that it
// still overlaps, in list order, each cut shrinking the box for the next.
struct Edges {
    float left, right, top, bottom;
};

[[gnu::always_inline]] inline Edges window_edges(Rect t, Rect win, float bar_line) {
    const float y = t.y, B = t.y + t.h;
    Edges e{win.x, win.x + win.w, 0, 0};
    if (y >= bar_line - 0.5f) {
        e.top = std::max(win.y, bar_line);
        e.bottom = win.y + win.h;
    } else {
        e.top = win.y;
        e.bottom = B <= bar_line + 0.5f ? std::min(win.y + win.h, bar_line) : win.y + win.h;
    }
    return e;
}

enum class Side { None, Edge, Diagonal };

// Moves an edge for a level or column target; says which kind `o` is.
[[gnu::always_inline]] inline Side meet_side(Rect t, Rect o, Edges& e) {
    if (!(o.w > 0) || !(o.h > 0)) return Side::None;
    const float x = t.x, y = t.y, R = t.x + t.w, B = t.y + t.h;
    const float oR = o.x + o.w, oB = o.y + o.h;
    if (o.x < R && x < oR && o.y < B && y < oB) return Side::None;
    const bool level = o.y < B && y < oB;
    const bool column = o.x < R && x < oR;
    if (level && oR <= x) e.left = std::max(e.left, (x + oR) / 2);
    else if (level && R <= o.x) e.right = std::min(e.right, (R + o.x) / 2);
    else if (column && oB <= y) e.top = std::max(e.top, (y + oB) / 2);
    else if (column && B <= o.y) e.bottom = std::min(e.bottom, (B + o.y) / 2);
    else return Side::Diagonal;
    return Side::Edge;
}

struct Box {
    float x0, y0, x1, y1;
};

[[gnu::always_inline]] inline Box grown_box(Rect t, Edges e, float dp) {
    const float x = t.x, y = t.y, R = t.x + t.w, B = t.y + t.h;
    const float target = 48 * dp;
    const float top = std::min(e.top, y), bottom = std::max(e.bottom, B);
    const float nh = std::max(t.h, std::min(target, bottom - top));
    const float ny = std::min(std::max(y + t.h / 2 - nh / 2, top), bottom - nh);
    const float left = std::min(e.left, x), right = std::max(e.right, R);
    const float nw = std::max(t.w, std::min(target, right - left));
    const float nx = std::min(std::max(x + t.w / 2 - nw / 2, left), right - nw);
    return {nx, ny, nx + nw, ny + nh};
}

[[gnu::always_inline]] inline bool overlaps(const Box& g, const Rect& o) {
    return o.x < g.x1 && g.x0 < o.x + o.w && o.y < g.y1 && g.y0 < o.y + o.h;
}

[[gnu::always_inline]] inline void cut_diagonal(Rect t, const Rect& o, Box& g) {
    if (!overlaps(g, o)) return;
    const float x = t.x, y = t.y, R = t.x + t.w, B = t.y + t.h;
    const float oR = o.x + o.w, oB = o.y + o.h;
    const bool is_right = o.x >= R, is_below = o.y >= B;
    const float hgap = is_right ? o.x - R : x - oR;
    const float vgap = is_below ? o.y - B : y - oB;
    if (hgap < vgap) {
        if (is_below) g.y1 = (B + o.y) / 2;
        else g.y0 = (y + oB) / 2;
    } else {
        if (is_right) g.x1 = (R + o.x) / 2;
        else g.x0 = (x + oR) / 2;
    }
}

Rect to_rect(const Box& g) { return {g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0}; }

// v - v is 0 for a finite v and NaN otherwise, so one test covers all four.
bool finite(float a, float b, float c, float d) { return (a - a) + (b - b) + (c - c) + (d - d) == 0; }
bool finite(const Rect& r) { return finite(r.x, r.y, r.w, r.h); }
bool finite(const Box& g) { return finite(g.x0, g.y0, g.x1, g.y1); }

// The targets that may cut a grown box, each once, in list order: a few in
// place, more in a list.
class Cuts {
public:
    void add(uint32_t i) {
        if (n_ < INLINE) {
            inline_[n_++] = i;
            return;
        }
        if (n_ == INLINE) more_.assign(inline_.begin(), inline_.end());
        more_.push_back(i);
        ++n_;
    }
    // Sorted, each once.
    std::span<const uint32_t> in_order() {
        uint32_t* p = n_ <= INLINE ? inline_.data() : more_.data();
        // Most boxes meet none or one.
        if (n_ <= 1) return {p, n_};
        std::sort(p, p + n_);
        return {p, size_t(std::unique(p, p + n_) - p)};
    }

private:
    static constexpr size_t INLINE = 32;
    std::array<uint32_t, INLINE> inline_;
    std::vector<uint32_t> more_;
    size_t n_ = 0;
};

// A target over this many cells or more is kept out of the grid and always asked.
constexpr int BIG_CELLS = 64;

}  // namespace

// The cell of coordinate `v`, clamped in float so no out-of-range value
// reaches the integer conversion. It never decreases as `v` grows, which is
// what lets a walk over the cells stop early; the index lists and asks by it
// alone, so that is all it must do.
[[gnu::always_inline]] inline int FingerIndex::Axis::cell(float v) const {
    // Written as max and min (NaN goes to 0), which take no branch.
    const float c = std::max(0.0f, (v - origin) * per_unit);
    return int(std::min(c, last));
}

void FingerIndex::build(const Rects& rects) {
    rects_ = &rects;
    // What a sweep found belongs to the list it swept.
    slots_.clear();
    always_.clear();
    items_.clear();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Rect& r : rects) {
        if (!(r.w > 0) || !(r.h > 0) || !finite(r)) continue;
        if (!any) x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        any = true;
    }
    const float cell = std::max(48.0f, std::max(x1 - x0, y1 - y0) / 128);
    // Spans past float range keep no grid: every target is then asked.
    if (!std::isfinite(cell)) any = false;
    cols_ = any ? int((x1 - x0) / cell) + 1 : 0;
    rows_ = any ? int((y1 - y0) / cell) + 1 : 0;
    across_ = {x0, 1 / cell, float(cols_ - 1), cols_};
    down_ = {y0, 1 / cell, float(rows_ - 1), rows_};
    start_.assign(size_t(cols_) * rows_ + 1, 0);
    auto span = [&](const Rect& r, int& c0, int& c1, int& r0, int& r1) {
        c0 = across_.cell(r.x);
        c1 = across_.cell(r.x + r.w);
        r0 = down_.cell(r.y);
        r1 = down_.cell(r.y + r.h);
    };
    // Two passes (count, then place) keep each cell's list in list order.
    std::vector<uint32_t> fill;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
            items_.resize(start_.back());
            bounds_.resize(start_.back());
            fill.assign(start_.begin(), start_.end() - 1);
        }
        for (uint32_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            if (!(r.w > 0) || !(r.h > 0)) continue;
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            const bool gridded = cols_ > 0 && finite(r) &&
                                 (span(r, c0, c1, r0, r1), (c1 - c0 + 1) * (r1 - r0 + 1) < BIG_CELLS);
            if (!gridded) {
                if (pass == 0) always_.push_back(i);
                continue;
            }
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    const size_t c = size_t(row) * cols_ + col;
                    if (pass == 0) {
                        ++start_[c + 1];
                    } else {
                        bounds_[fill[c]] = {r.x, r.y, r.x + r.w, r.y + r.h};
                        items_[fill[c]++] = i;
                    }
                }
        }
    }
}

namespace {

// A cluster of rows (or columns) mixing extents is compared pair by pair up
// to this size, and left to the walks past it.
constexpr size_t PAIRWISE = 16;

}  // namespace

// Targets level with a button share a row cluster with it: the targets
// ordered by their top, a cluster runs while the next one starts above the
// lowest bottom so far, and none outside it overlaps its rows. The same,
// turned, for columns; `axis` is the grid's axis across the rows.
template <bool ROWS>
void FingerIndex::find_sides(const std::vector<Item>& items, const Axis& axis) {
    const uint32_t n = uint32_t(items.size());
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    Near* const near = near_.data();
    // The edges stop halfway, as the walks have them.
    auto put = [&](const Item& t, float before, float after) {
        Near& o = near[t.at];
        (ROWS ? o.left : o.top) = (t.a0 + before) / 2;
        (ROWS ? o.right : o.bottom) = (t.a1 + after) / 2;
        o.known |= ROWS ? 1 : 2;
    };
    auto reaches = [&](const Item& t, float before, float after) {
        Near& o = near[t.at];
        (ROWS ? o.up : o.west) = before;
        (ROWS ? o.down : o.east) = after;
    };
    sorted_.resize(n);
    auto by_lo = [](const Item& a, const Item& b) { return a.lo < b.lo; };
    const Item* s = items.data();
    if (!std::is_sorted(items.begin(), items.end(), by_lo)) {
        // Bucketed by the cell of the near edge, which never decreases with
        // it, then sorted within each bucket (most are sorted already).
        count_.assign(size_t(axis.count) + 1, 0);
        cell_.resize(n);
        for (uint32_t i = 0; i < n; ++i) ++count_[(cell_[i] = uint32_t(axis.cell(items[i].lo))) + 1];
        for (size_t c = 1; c < count_.size(); ++c) count_[c] += count_[c - 1];
        for (uint32_t i = 0; i < n; ++i) sorted_[count_[cell_[i]]++] = items[i];
        for (size_t c = 0, from = 0; c + 1 < count_.size(); from = count_[c++]) {
            const auto b = sorted_.begin() + ptrdiff_t(from), e = sorted_.begin() + ptrdiff_t(count_[c]);
            if (!std::is_sorted(b, e, by_lo)) std::sort(b, e, by_lo);
        }
        s = sorted_.data();
    }
    // Sorting a cluster along the row leaves the items of the list as they are.
    Item* const m = sorted_.data();
    float reach = -inf;  // the far edge of the cluster before, which ends past all before it
    for (uint32_t k = 0; k < n;) {
        float hi = s[k].hi, lowest_hi = hi;
        // Whether each member starts before every other ends: then all share
        // a stretch of rows, so each is level with every other. And whether,
        // along the row, each ends where the next may start (so they are in
        // order).
        bool chained = true;
        uint32_t j = k + 1;
        for (; j < n && s[j].lo < hi; ++j) {
            chained &= s[j - 1].a1 <= s[j].a0;
            hi = std::max(hi, s[j].hi);
            lowest_hi = std::min(lowest_hi, s[j].hi);
        }
        const bool shared = s[j - 1].lo < lowest_hi;
        const float next = j < n ? s[j].lo : inf;
        const Item* c = s + k;
        const uint32_t size = j - k;
        // Only where every member is level with every other are the targets
        // off the row exactly those of the other clusters.
        const float reach_up = shared ? reach : nan, reach_down = shared ? next : nan;
        reach = hi;
        k = j;
        if (shared && chained) {
            // The nearest are the ones beside.
            for (uint32_t q = 0; q < size; ++q) {
                put(c[q], q > 0 ? c[q - 1].a1 : -inf, q + 1 < size ? c[q + 1].a0 : inf);
                reaches(c[q], reach_up, reach_down);
            }
            continue;
        }
        for (uint32_t q = 0; q < size; ++q) reaches(c[q], reach_up, reach_down);
        bool done = false;
        if (shared) {
            // In order along the row, the nearest before a target is the
            // farthest far edge not past its near edge, found in one pass
            // while the far edges rise with the near ones.
            auto by_a0 = [](const Item& a, const Item& b) { return a.a0 < b.a0; };
            if (!std::is_sorted(c, c + size, by_a0)) {
                if (c != m + (k - size)) std::copy(c, c + size, m + (k - size));
                c = m + (k - size);
                std::sort(m + (k - size), m + k, by_a0);
            }
            if (std::is_sorted(c, c + size, [](const Item& a, const Item& b) { return a.a1 < b.a1; })) {
                for (uint32_t q = 0, p = 0, r = 0; q < size; ++q) {
                    const float a0 = c[q].a0, a1 = c[q].a1;
                    while (p < size && c[p].a1 <= a0) ++p;
                    while (r < size && c[r].a0 < a1) ++r;
                    put(c[q], p > 0 ? c[p - 1].a1 : -inf, r < size ? c[r].a0 : inf);
                }
                done = true;
            }
        }
        if (!done && size <= PAIRWISE) {
            for (uint32_t q = 0; q < size; ++q) {
                const Item& t = c[q];
                float before = -inf, after = inf;
                for (uint32_t o = 0; o < size; ++o) {
                    if (!(c[o].lo < t.hi && t.lo < c[o].hi)) continue;
                    if (c[o].a1 <= t.a0) before = std::max(before, c[o].a1);
                    else if (t.a1 <= c[o].a0) after = std::min(after, c[o].a0);
                }
                put(t, before, after);
            }
        }
    }
}

namespace {

size_t rect_hash(Rect r) {
    const auto bits = std::bit_cast<std::array<uint64_t, 2>>(r);
    return size_t((bits[0] * 0x9E3779B97F4A7C15ull + bits[1]) * 0xD6E8FEB86659FD93ull);
}

bool same_bits(Rect a, Rect b) {
    return std::bit_cast<std::array<uint64_t, 2>>(a) == std::bit_cast<std::array<uint64_t, 2>>(b);
}

}  // namespace

void FingerIndex::sweep() {
    slots_.clear();
    if (cols_ == 0) return;
    const Rects& all = *rects_;
    const size_t most = all.size() - always_.size();
    near_.resize(most);
    rows_items_.resize(most);
    columns_items_.resize(most);
    size_t size = 4;
    slot_shift_ = 62;
    while (size < 2 * most) size *= 2, --slot_shift_;
    slots_.assign(size, 0);
    // Held apart from the vectors, which the stores below might otherwise change.
    Near* const near = near_.data();
    Item* const rows = rows_items_.data();
    Item* const columns = columns_items_.data();
    uint32_t* const slots = slots_.data();
    const uint32_t* const always = always_.data();
    const size_t always_count = always_.size();
    uint32_t at = 0;
    size_t a = 0;
    for (uint32_t i = 0; i < all.size(); ++i) {
        const Rect& r = all[i];
        if (!(r.w > 0) || !(r.h > 0)) continue;
        if (a < always_count && always[a] == i) {
            ++a;
            continue;
        }
        const float x1 = r.x + r.w, y1 = r.y + r.h;
        // A size lost to the rounding of a far coordinate makes a target
        // level with nothing, not even itself; such a screen walks.
        if (!(r.x < x1) || !(r.y < y1)) {
            slots_.clear();
            return;
        }
        near[at].key = r;
        near[at].known = 0;
        rows[at] = {r.y, y1, r.x, x1, at};
        columns[at] = {r.x, x1, r.y, y1, at};
        // A repeated rectangle has the same answer: the first one stays.
        size_t s = rect_hash(r) >> slot_shift_;
        while (slots[s] != 0 && !same_bits(near[slots[s] - 1].key, r)) s = (s + 1) & (size - 1);
        if (slots[s] == 0) slots[s] = at + 1;
        ++at;
    }
    near_.resize(at);
    rows_items_.resize(at);
    columns_items_.resize(at);
    find_sides<true>(rows_items_, down_);
    find_sides<false>(columns_items_, across_);
}

[[gnu::always_inline]] inline const FingerIndex::Near* FingerIndex::find(Rect t) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t s = rect_hash(t) >> slot_shift_;; s = (s + 1) & mask) {
        const uint32_t e = slots_[s];
        if (e == 0) return nullptr;
        const Near& n = near_[e - 1];
        if (same_bits(n.key, t)) return n.known == 3 ? &n : nullptr;
    }
}

namespace {

// Moves each edge to where the nearest target on its side stops it.
[[gnu::always_inline]] inline void meet_stops(float left, float right, float top, float bottom, Edges& e) {
    e.left = std::max(e.left, left);
    e.right = std::min(e.right, right);
    e.top = std::max(e.top, top);
    e.bottom = std::min(e.bottom, bottom);
}

// Where all the targets of the button's row cluster are level with each
// other, every target off its row lies in another cluster, and those all end
// short of a box that stays between the clusters before and after (the same
// for its column): then no target of the grid is diagonal to the button and
// inside the box, and none cuts it. NaN reaches never pass.
[[gnu::always_inline]] inline bool clear_of_cuts(const auto& swept, const Box& g) {
    return (g.y0 >= swept.up && g.y1 <= swept.down) || (g.x0 >= swept.west && g.x1 <= swept.east);
}

}  // namespace

Rect FingerIndex::grow(Rect t, Rect win, float dp, float bar_line) const {
    const Near* const swept = find(t);
    // The targets too big for the cells were left out of the sweep; with
    // any, every button asks them one by one.
    if (!swept || !always_.empty()) return grow_walking(t, win, dp, bar_line, swept);
    Edges e = window_edges(t, win, bar_line);
    meet_stops(swept->left, swept->right, swept->top, swept->bottom, e);
    const Box g = grown_box(t, e, dp);
    if (clear_of_cuts(*swept, g)) return to_rect(g);
    return grow_walking(t, win, dp, bar_line, swept);
}

Rect FingerIndex::grow_walking(Rect t, Rect win, float dp, float bar_line, const Near* swept) const {
    const Rects& all = *rects_;
    Edges e = window_edges(t, win, bar_line);
    if (cols_ == 0 || !finite(t)) {
        // No grid, or a button off every scale: ask every target, as a scan does.
        static thread_local std::vector<uint32_t> diagonal;
        diagonal.clear();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (meet_side(t, all[i], e) == Side::Diagonal) diagonal.push_back(i);
        Box g = grown_box(t, e, dp);
        for (uint32_t i : diagonal) cut_diagonal(t, all[i], g);
        return to_rect(g);
    }
    const float x = t.x, y = t.y, R = t.x + t.w, B = t.y + t.h;
    const int c0 = across_.cell(x), c1 = across_.cell(R);
    const int r0 = down_.cell(y), r1 = down_.cell(B);
    for (uint32_t i : always_) meet_side(t, all[i], e);
    const uint32_t* const start = start_.data();
    const Bounds* const bounds = bounds_.data();
    const size_t cols = size_t(cols_);
    const float inf = std::numeric_limits<float>::infinity();
    float left = -inf, right = inf, above = -inf, below = inf;
    // The items of the cells from..to of a row: one run of the cell lists.
    auto run = [&](int row, int from, int to) {
        return std::pair{start[size_t(row) * cols + size_t(from)], start[size_t(row) * cols + size_t(to) + 1]};
    };
    auto level = [&](const Bounds& o) { return o.y0 < B && y < o.y1; };
    auto in_column = [&](const Bounds& o) { return o.x0 < R && x < o.x1; };
    constexpr size_t KEPT = 32;
    std::array<uint32_t, KEPT> diagonal;
    size_t diagonals = 0;  // past KEPT, the own cells are asked again below
    if (swept) {
        meet_stops(swept->left, swept->right, swept->top, swept->bottom, e);
        diagonals = KEPT + 1;
    } else {
        // Level targets share one of the button's rows, column targets one of
        // its columns. Each side's walk goes outwards from the cells of the
        // button's edge it faces (a target past that edge starts no nearer)
        // and stops at the first cell lying wholly past the nearest target
        // found: the cell of a coordinate never decreases with it, so
        // everything beyond lies farther. A level target clear of the button
        // to the left moves the left edge halfway to it and no other edge, and
        // so on for each side; the edge ends halfway to the nearest (the
        // greatest right edge of those to the left, and so on), infinite while
        // there is none.
        // The button's own cells start all four walks; a target found there
        // for one side lies in that side's first cells too. The diagonal
        // targets met there are kept for the cuts below.
        for (int row = r0; row <= r1; ++row)
            for (auto [k, end] = run(row, c0, c1); k < end; ++k) {
                const Bounds& o = bounds[k];
                const bool lv = level(o), cl = in_column(o);
                if (lv) {
                    if (o.x1 <= x) left = std::max(left, o.x1);
                    else if (R <= o.x0) right = std::min(right, o.x0);
                } else if (cl) {
                    if (o.y1 <= y) above = std::max(above, o.y1);
                    else if (B <= o.y0) below = std::min(below, o.y0);
                } else {
                    if (diagonals < KEPT) diagonal[diagonals] = k;
                    ++diagonals;
                }
            }
        // Then outwards, while the cell is not wholly past the nearest found
        // (an infinite nearest has a cell at the grid's far end, never
        // passed). The stop is the cell of the nearest, asked again only when
        // it moves.
        auto walk = [&](float& nearest, int from, int step, const Axis& axis, auto&& visit)
            __attribute__((always_inline)) {
            int stop = axis.cell(nearest);
            for (int at = from; step < 0 ? at >= stop : at <= stop; at += step) {
                const float before = nearest;
                visit(at);
                if (nearest != before) stop = axis.cell(nearest);
            }
        };
        walk(left, c0 - 1, -1, across_, [&](int col) {
            for (int row = r0; row <= r1; ++row)
                for (auto [k, end] = run(row, col, col); k < end; ++k)
                    if (level(bounds[k]) && bounds[k].x1 <= x) left = std::max(left, bounds[k].x1);
        });
        walk(right, c1 + 1, 1, across_, [&](int col) {
            for (int row = r0; row <= r1; ++row)
                for (auto [k, end] = run(row, col, col); k < end; ++k)
                    if (level(bounds[k]) && R <= bounds[k].x0) right = std::min(right, bounds[k].x0);
        });
        walk(above, r0 - 1, -1, down_, [&](int row) {
            for (auto [k, end] = run(row, c0, c1); k < end; ++k)
                if (in_column(bounds[k]) && bounds[k].y1 <= y) above = std::max(above, bounds[k].y1);
        });
        walk(below, r1 + 1, 1, down_, [&](int row) {
            for (auto [k, end] = run(row, c0, c1); k < end; ++k)
                if (in_column(bounds[k]) && B <= bounds[k].y0) below = std::min(below, bounds[k].y0);
        });
        // Halfway to the nearest; an infinite nearest leaves the edge as it is.
        meet_stops((x + left) / 2, (R + right) / 2, (y + above) / 2, (B + below) / 2, e);
    }
    Box g = grown_box(t, e, dp);
    // The cuts only shrink the box, so only diagonal targets (neither level
    // nor in the column) overlapping the first box can cut; they are taken in
    // list order. There are seldom any.
    Cuts cut;
    for (uint32_t i : always_) {
        Edges scratch = e;
        if (overlaps(g, all[i]) && meet_side(t, all[i], scratch) == Side::Diagonal) cut.add(i);
    }
    const bool clear = swept && clear_of_cuts(*swept, g);
    auto meets_box = [&](const Bounds& o) { return (o.x0 < g.x1) & (g.x0 < o.x1) & (o.y0 < g.y1) & (g.y0 < o.y1); };
    if (!clear && finite(g)) {
        auto scan = [&](int row, int from, int to) __attribute__((always_inline)) {
            for (auto [k, end] = run(row, from, to); k < end; ++k) {
                const Bounds& o = bounds[k];
                if (meets_box(o) && !level(o) && !in_column(o)) cut.add(items_[k]);
            }
        };
        if (diagonals <= KEPT) {
            for (size_t d = 0; d < diagonals; ++d)
                if (meets_box(bounds[diagonal[d]])) cut.add(items_[diagonal[d]]);
        } else {
            for (int row = r0; row <= r1; ++row) scan(row, c0, c1);
        }
        // The box's cells but the button's own, seen above.
        const int gc0 = across_.cell(g.x0), gc1 = across_.cell(g.x1);
        const int gr0 = down_.cell(g.y0), gr1 = down_.cell(g.y1);
        if (gc0 < c0 || gc1 > c1 || gr0 < r0 || gr1 > r1)
            for (int row = gr0; row <= gr1; ++row) {
                if (row < r0 || row > r1) {
                    scan(row, gc0, gc1);
                    continue;
                }
                if (gc0 < c0) scan(row, gc0, std::min(gc1, c0 - 1));
                if (c1 < gc1) scan(row, std::max(gc0, c1 + 1), gc1);
            }
    } else if (!clear) {
        for (uint32_t i = 0; i < all.size(); ++i) {
            Edges scratch = e;
            if (overlaps(g, all[i]) && meet_side(t, all[i], scratch) == Side::Diagonal) cut.add(i);
        }
    }
    for (uint32_t i : cut.in_order()) cut_diagonal(t, all[i], g);
    return to_rect(g);
}

Rect finger_hit_at(Rect t, bool grow, Rect win, const Rects& others, float dp, float bar_line) {
    if (!grow || !(t.w > 0) || !(t.h > 0)) return t;
    Edges e = window_edges(t, win, bar_line);
    // Reused from call to call: a screen asks this for every button each frame.
    static thread_local std::vector<const Rect*> diagonal;
    diagonal.clear();
    for (const Rect& o : others)
        if (meet_side(t, o, e) == Side::Diagonal) diagonal.push_back(&o);
    Box g = grown_box(t, e, dp);
    for (const Rect* o : diagonal) cut_diagonal(t, *o, g);
    return to_rect(g);
}

Rect finger_hit_near(Rect t, bool grow, Rect win, const FingerIndex& index, float dp, float bar_line) {
    if (!grow || !(t.w > 0) || !(t.h > 0)) return t;
    return index.grow(t, win, dp, bar_line);
}

Rect finger_window(Rect b, Rect fallback) {
    return FINGER_WINDOWS_LAST.with_borrow([&](const Rects& wins) {
        const Rect* best = nullptr;
        for (const Rect& w : wins) {
            if (!(b.x >= w.x && b.y >= w.y && b.x + b.w <= w.x + w.w && b.y + b.h <= w.y + w.h)) continue;
            if (!best || w.w * w.h < best->w * best->h) best = &w;
        }
        return best ? *best : fallback;
    });
}

Rect finger_area(Rect button, Rect fallback_window, bool touch_screen, float dp) {
    const Rect win = finger_window(button, fallback_window);
    const shell::Shell* s = shell::active();
    const float h = s ? float(s->screen_size().h) : 0;
    if (!touch_screen) return button;
    return FINGER_LAST.with_borrow([&](const Rects& last) {
        return FINGER_LAST_INDEX.with_borrow_mut([&](LastIndex& l) {
            // Built at the first grown button of a frame: desktops never pay.
            if (l.stale) l.index.build(last), l.index.sweep(), l.stale = false;
            return finger_hit_near(button, true, win, l.index, dp, h - chrome::bar_height());
        });
    });
}

}  // namespace ui::widgets
