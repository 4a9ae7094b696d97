// Stand-in for ui::prep_line: draw_line_and_bar shows the line with a bar that sweeps while the install loads; the load's own progress comes with the title screen.
// The start-up line shown over the veiled title while the install loads.
#pragma once

namespace ui::prep_line {

// "Preparing the game files…" with its progress bar near the bottom.
void draw_line_and_bar();

}  // namespace ui::prep_line
