// A developer screen that shows every widget at once, with window art made
// by code or with no art at all (the drawn fallbacks). The reference images
// of the widgets are taken from its pieces; MORVEK_WIDGET_GALLERY=1 shows it
// in place of the title frame.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::gallery {

// Pictures made by code stand in for the source game's window art (the
// window surfaces, buttons, steel line, corners, close buttons, scrollbar).
void use_synthetic_art();

// The pieces the reference images show.
void gallery_window(shell::Rect r);
void gallery_controls(shell::Rect r);
void gallery_marks(shell::Rect r);

// One whole frame: the input layer, every widget, the popup list on top, the
// tooltips drawn last, the keyboard strip and its sync.
void gallery_frame();

}  // namespace ui::gallery
