#include "ui/widgets/fingers.hpp"

#include <algorithm>
#include <cmath>

#include "ui/chrome/scale.hpp"
#include "ui/shell/shell.hpp"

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

Rect to_rect(const Box& g) {
    return {g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0};
}

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The cell of coordinate `v` on an axis of `n` cells, clamped in float so
// no out-of-range value reaches the integer conversion. It never decreases
// as `v` grows, which is what lets a walk over the cells stop early.
[[gnu::always_inline]] inline int cell_of(float v, float origin, float cell, int n) {
    const float c = (v - origin) / cell;
    if (!(c >= 0)) return 0;
    if (c >= float(n - 1)) return n - 1;
    return int(c);
}

// A target over this many cells or more is kept out of the grid and always asked.
constexpr int BIG_CELLS = 64;

}  // namespace

void FingerIndex::build(const Rects& rects) {
    rects_ = &rects;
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
    x0_ = x0, y0_ = y0;
    cell_ = std::max(48.0f, std::max(x1 - x0, y1 - y0) / 128);
    // Spans past float range keep no grid: every target is then asked.
    if (!std::isfinite(cell_)) any = false;
    cols_ = any ? int((x1 - x0) / cell_) + 1 : 0;
    rows_ = any ? int((y1 - y0) / cell_) + 1 : 0;
    start_.assign(size_t(cols_) * rows_ + 1, 0);
    auto span = [&](const Rect& r, int& c0, int& c1, int& r0, int& r1) {
        c0 = cell_of(r.x, x0_, cell_, cols_);
        c1 = cell_of(r.x + r.w, x0_, cell_, cols_);
        r0 = cell_of(r.y, y0_, cell_, rows_);
        r1 = cell_of(r.y + r.h, y0_, cell_, rows_);
    };
    // Two passes (count, then place) keep each cell's list in list order.
    std::vector<uint32_t> fill;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
            items_.resize(start_.back());
            fill.assign(start_.begin(), start_.end() - 1);
        }
        for (uint32_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            if (!(r.w > 0) || !(r.h > 0)) continue;
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            const bool gridded =
                cols_ > 0 && finite(r) && (span(r, c0, c1, r0, r1), (c1 - c0 + 1) * (r1 - r0 + 1) < BIG_CELLS);
            if (!gridded) {
                if (pass == 0) always_.push_back(i);
                continue;
            }
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    const size_t c = size_t(row) * cols_ + col;
                    if (pass == 0) ++start_[c + 1];
                    else items_[fill[c]++] = i;
                }
        }
    }
}

Rect FingerIndex::grow(Rect t, Rect win, float dp, float bar_line) const {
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
    const int c0 = cell_of(x, x0_, cell_, cols_), c1 = cell_of(R, x0_, cell_, cols_);
    const int r0 = cell_of(y, y0_, cell_, rows_), r1 = cell_of(B, y0_, cell_, rows_);
    for (uint32_t i : always_) meet_side(t, all[i], e);
    // Level targets share one of the button's rows, column targets one of its
    // columns. Each walk goes outwards from the cell of the button's edge it
    // faces (a target past that edge starts no nearer) and stops at the first
    // cell lying wholly past the nearest target found: the cell of a
    // coordinate never decreases with it, so everything beyond lies farther.
    auto walk = [&](int from, int step, bool along_x, auto&& key) {
        const int count = along_x ? cols_ : rows_, lo = along_x ? r0 : c0, hi = along_x ? r1 : c1;
        const float origin = along_x ? x0_ : y0_;
        bool found = false;
        float best = 0;
        int stop = 0;
        for (int i = from; i >= 0 && i < count; i += step) {
            if (found && (step < 0 ? i < stop : i > stop)) break;
            for (int j = lo; j <= hi; ++j) {
                const size_t c = along_x ? size_t(j) * cols_ + i : size_t(i) * cols_ + j;
                for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                    const Rect& o = all[items_[k]];
                    float v = 0;
                    if (!key(o, v)) continue;
                    meet_side(t, o, e);
                    if (!found || (step < 0 ? v > best : v < best))
                        best = v, found = true, stop = cell_of(v, origin, cell_, count);
                }
            }
        }
    };
    auto level = [&](const Rect& o) { return o.y < B && y < o.y + o.h; };
    auto column = [&](const Rect& o) { return o.x < R && x < o.x + o.w; };
    walk(c0, -1, true, [&](const Rect& o, float& v) { return level(o) && (v = o.x + o.w) <= x; });
    walk(c1, +1, true, [&](const Rect& o, float& v) { return level(o) && R <= (v = o.x); });
    walk(r0, -1, false, [&](const Rect& o, float& v) { return column(o) && (v = o.y + o.h) <= y; });
    walk(r1, +1, false, [&](const Rect& o, float& v) { return column(o) && B <= (v = o.y); });
    Box g = grown_box(t, e, dp);
    // The diagonal cuts only shrink the box, so only targets overlapping the
    // first box can cut; they are taken in list order.
    static thread_local std::vector<uint32_t> cut;
    cut.clear();
    for (uint32_t i : always_)
        if (overlaps(g, all[i])) cut.push_back(i);
    if (std::isfinite(g.x0) && std::isfinite(g.y0) && std::isfinite(g.x1) && std::isfinite(g.y1)) {
        const int gc0 = cell_of(g.x0, x0_, cell_, cols_), gc1 = cell_of(g.x1, x0_, cell_, cols_);
        const int gr0 = cell_of(g.y0, y0_, cell_, rows_), gr1 = cell_of(g.y1, y0_, cell_, rows_);
        for (int row = gr0; row <= gr1; ++row)
            for (int col = gc0; col <= gc1; ++col) {
                const size_t c = size_t(row) * cols_ + col;
                for (uint32_t k = start_[c]; k < start_[c + 1]; ++k)
                    if (overlaps(g, all[items_[k]])) cut.push_back(items_[k]);
            }
    } else {
        for (uint32_t i = 0; i < all.size(); ++i)
            if (overlaps(g, all[i])) cut.push_back(i);
    }
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    for (uint32_t i : cut) {
        Edges scratch = e;
        if (meet_side(t, all[i], scratch) == Side::Diagonal) cut_diagonal(t, all[i], g);
    }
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
            if (l.stale) l.index.build(last), l.stale = false;
            return finger_hit_near(button, true, win, l.index, dp, h - chrome::bar_height());
        });
    });
}

}  // namespace ui::widgets
