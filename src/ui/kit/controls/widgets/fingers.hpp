// Finger targets: on a phone a small button is hit-tested through a larger
// rectangle, grown towards 48 density points only into space no other touch
// target of the previous frame occupies, never across the bottom bar's edge
// nor out of its window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

using Rects = std::vector<shell::Rect>;
inline constinit local::Local<local::Cell<Rects>> FINGER_NOW{[] { return local::Cell<Rects>(); }};
inline constinit local::Local<local::Cell<Rects>> FINGER_LAST{[] { return local::Cell<Rects>(); }};
inline constinit local::Local<local::Cell<Rects>> FINGER_WINDOWS_NOW{[] { return local::Cell<Rects>(); }};
inline constinit local::Local<local::Cell<Rects>> FINGER_WINDOWS_LAST{[] { return local::Cell<Rects>(); }};

// Last frame's targets bucketed on a grid, so a button asks only about the
// targets near it instead of all of them: a screen grows every button each
// frame, and a scan of the whole list made the frame cost grow with the
// square of the buttons.
class FingerIndex {
public:
    void build(const Rects& rects);
    // Finds every built target's nearest neighbours on its four sides at
    // once, row by row and column by column, so a button drawn where a
    // target was (most of them, on a steady screen) asks no cells; the
    // others walk the grid. Optional, after `build`; answers do not change.
    void sweep();
    // The growth of `t` against the built list, as a scan of it gives; the
    // list must outlive the index and stay unchanged.
    shell::Rect grow(shell::Rect t, shell::Rect window, float dp, float bar_line) const;

private:
    // One axis of the grid: where it starts, cells per unit, its cell count.
    struct Axis {
        float origin = 0, per_unit = 1, last = 0;
        int count = 0;
        int cell(float v) const;
    };
    const Rects* rects_ = nullptr;
    Axis across_, down_;
    int cols_ = 0, rows_ = 0;
    // Per cell, in cell order: each target's index and its edges.
    struct Bounds {
        float x0, y0, x1, y1;
    };
    std::vector<uint32_t> start_, items_, always_;
    std::vector<Bounds> bounds_;
    // What the sweep found for one target: where each edge would stop,
    // halfway to the nearest target level with it (or in its column) on
    // that side, infinite where there is none; and, for the cuts, how far
    // the targets off its row reach towards it from above and below and
    // those off its column from the left and right (NaN where not all the
    // targets of its row, or column, share a stretch: one of them may then
    // lie diagonal to it).
    struct Near {
        shell::Rect key;
        float left, right, top, bottom;
        float up, down, west, east;
        // Bit 0: the row side is known, bit 1: the column side.
        uint8_t known;
    };
    std::vector<Near> near_;
    // Open addressing on the rectangle's bits: an entry of `near_` plus one, 0 free.
    std::vector<uint32_t> slots_;
    int slot_shift_ = 64;
    const Near* find(shell::Rect t) const;
    // The sweep's working lists, kept for their capacity. An item is one
    // target seen from rows (its extent across, then along the row) or
    // from columns; `at` is its place in `near_`.
    struct Item {
        float lo, hi, a0, a1;
        uint32_t at;
    };
    std::vector<Item> rows_items_, columns_items_, sorted_;
    std::vector<uint32_t> count_, cell_;
    // One side of the sweep: `ROWS` for left and right, else top and bottom.
    template <bool ROWS>
    void find_sides(const std::vector<Item>& items, const Axis& axis);
    // `grow` for a button the sweep did not see, or whose box may meet a
    // diagonal target; `swept` (when not null) stands for the walks.
    [[gnu::noinline]] shell::Rect grow_walking(shell::Rect t, shell::Rect window, float dp, float bar_line,
                                               const Near* swept) const;
};

// This frame's lists become last frame's; the new ones start empty.
void rotate_fingers();
void note_finger_target(shell::Rect r);
// A window drawn this frame (the window art registers each one).
void note_window(shell::Rect r);

// The grown hit rectangle of `target` inside `window`, kept clear of `others`.
shell::Rect finger_hit_at(shell::Rect target, bool grow, shell::Rect window, const Rects& others, float dp,
                          float bar_line);
// The same growth, asking `index` only for the targets near `target`.
shell::Rect finger_hit_near(shell::Rect target, bool grow, shell::Rect window, const FingerIndex& index, float dp,
                            float bar_line);
// The smallest of last frame's windows that holds `target` whole (the first
// on equal areas), else `fallback`.
shell::Rect finger_window(shell::Rect target, shell::Rect fallback);
// The rectangle in which a finger counts as hitting the button.
shell::Rect finger_area(shell::Rect button, shell::Rect fallback_window, bool touch_screen, float dp);

}  // namespace ui::widgets
