// The titled window the tutorial offer and the scenario picker share: 594
// design units wide, its control rows from 443 units down, placed like the
// title screen's windows and drawn with its two steel rules.
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::new_game {

struct Win {
    shell::Rect rect;
    float k = 1;
    float rows_y = 443;  // design units from the top
    bool closed = false;
    // A phone placement gave k (else the interface scale did).
    bool phone = false;

    // The design height: 443 + 11 + 28 ts (+ 26 ts + 12 with two rows) at
    // ts 1; 443 + 14 + 56 ts + 6 (+ 26 ts + 12) above it.
    static float design_height(float ts, bool two_rows);
    // Where the window goes this frame, drawing nothing.
    static Win place(bool two_rows, bool fill);
    static Win open(std::string_view title, bool two_rows, bool fill);
};

// Puts the window scale override back as it was when the frame's work is done.
struct ScaleGuard {
    float before;
    ScaleGuard();
    ~ScaleGuard();
    ScaleGuard(const ScaleGuard&) = delete;
    ScaleGuard& operator=(const ScaleGuard&) = delete;
};

}  // namespace ui::new_game
