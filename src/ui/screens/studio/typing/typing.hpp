// The studio's text fields: the toolkit's fields (drawing, the pointer's
// caret and selection, focus, Enter, Escape and Tab), edited by the
// interface's one editing code (ui::widgets::edit_keys) rather than the
// toolkit's own: while a field holds the keyboard the toolkit is kept from
// the keys that code answers and from the typed text, and the field takes
// them from it. A field's shown text is noted in the text probe.
#pragma once

#include <imgui.h>

#include <string>

namespace ui::studio::typing {

// One line, with a hint while empty when `hint` is given; true when the
// text changed this frame.
bool line(const char* label, std::string& text, const char* hint = nullptr);

// Several lines `size` points large (the toolkit's sizes). The keys that
// move by lines (Home, End, Up, Down, PageUp, PageDown) stay the toolkit's:
// the one editing code knows no lines, its Home and End go to the text's
// ends. `flags` may add Tab input; `after` runs every frame the field holds
// the keyboard, after the editing.
bool lines(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags = 0,
           ImGuiInputTextCallback after = nullptr);

}  // namespace ui::studio::typing
