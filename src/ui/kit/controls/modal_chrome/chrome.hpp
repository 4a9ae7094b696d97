// The chrome of the program's small modal windows: a dimmed screen with a
// centred marble window holding a title, wrapped lines and an optional
// progress bar; a row of marble buttons; the place of a text field over one
// of the lines; and the notice with its OK button. The map import, the saves
// move, the game import and the cloud and telemetry windows all draw with it,
// so their sizes and hit rules are the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::modal_chrome {

struct Frame {
    shell::Rect content;
    bool closed = false;
    // The bar's place on a desktop, where the caller draws it; a phone's
    // frame draws its bar itself and gives none.
    std::optional<shell::Rect> bar;
    // Where each given line begins among the wrapped lines, for field_at.
    std::vector<size_t> first_line;
};

// The phone form: a positive density, except the density of 1 a desktop
// runs with while its screen lies wide.
bool phone();
// The phone factor: 2.5 on phones, 1 otherwise.
float phone_factor();

Frame frame_bar(std::string_view title, const std::vector<std::string>& lines, bool bar, bool button_row,
                float progress);

struct Pressed {
    bool clicked = false;
    size_t index = 0;
};
Pressed buttons(shell::Rect content, const std::vector<std::string>& labels);

shell::Rect field_at(shell::Rect content, size_t line);

// True when answered (OK, the close button, Enter, or Escape while widget
// input is neither blocked nor swallowed).
bool notice_window(std::string_view title, const std::vector<std::string>& lines);

// The three layers of a progress bar: the dark ground, the gold fill over
// the fraction (clamped to 0..1) and a one-pixel outline.
void progress_bar(shell::Rect r, float fraction);

}  // namespace ui::modal_chrome
