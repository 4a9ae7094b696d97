// The toolkit's items that show text, each also noted in the text probe
// (the toolkit draws its glyphs where the probe cannot see them), so a
// scripted shot's text list names what the studio shows. Sizes are points.
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::gui_host {

// Notes the text of the item just drawn (its rectangle, the current font).
// The part of a label from "##" on is the toolkit's id, not shown.
void note(std::string_view label);
// Notes a text drawn at a point (top-left, in points) at a font size.
void note_at(std::string_view text, float x, float y, float size);

void label(std::string_view text);
void label_colored(std::string_view text, shell::Color color);
void label_wrapped(std::string_view text, shell::Color color);
// A button (w or h 0: fit to its label); false while disabled.
bool button(std::string_view label, float w = 0, float h = 0, bool enabled = true);
bool selectable(std::string_view label, bool selected);
bool checkbox(std::string_view label, bool& value);

// A click on what the toolkit draws but does not make clickable (a label, a
// row of them): true on the frame the primary button is let go over the
// rectangle (points) after a press that began in it, as a button answers,
// not on the press.
bool clicked_in(shell::Rect r);
// The same on the item just drawn, while it is hovered.
bool item_clicked();

// Empty room below the last item.
void space(float points);
// A separator line with `spacing` points shared above and below it.
void separator(float spacing);
// The hover text of the item just drawn (shown while it is disabled too).
void tooltip(std::string_view text);

// The text shown of a label: what stands before "##".
std::string_view shown(std::string_view label);

}  // namespace ui::gui_host
