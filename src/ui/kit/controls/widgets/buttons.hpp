// The clickable widgets: the marble buttons in the source game's art, flat
// small and toggle buttons, the red button, and two checkboxes. Each is
// called once per frame with its rectangle, draws itself and answers what
// the player did this frame. Labels come translated from the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// Each is known to the touch probe by its caller's line (`where`).
bool button(std::string_view label, bool enabled, shell::Rect r,
            std::source_location where = std::source_location::current());
bool button_sounding(std::string_view label, bool enabled, uint8_t cue_kind, uint8_t cue_variant, shell::Rect r,
                     std::source_location where = std::source_location::current());
bool button_sized(std::string_view label, bool enabled, shell::Rect r, float size,
                  std::source_location where = std::source_location::current());
bool button_plain_sized(std::string_view label, bool enabled, shell::Rect r, float size,
                        std::source_location where = std::source_location::current());
bool small_button(std::string_view label, bool enabled, shell::Rect r,
                  std::source_location where = std::source_location::current());
bool toggle_button(std::string_view label, bool on, shell::Rect r,
                   std::source_location where = std::source_location::current());
bool red_button(std::string_view label, shell::Rect r, std::source_location where = std::source_location::current());

// The label of the flat buttons in face 2, fitted to the width less 6.
void compact_button_label(std::string_view label, shell::Rect r, shell::Color color);

// A press may land: no popup blocks it, nothing swallowed it, input is not held.
bool press_allowed();

// The new state when toggled this frame.
std::optional<bool> checkbox(std::string_view label, bool checked, float x, float y, float width,
                             std::source_location where = std::source_location::current());
std::optional<bool> checkbox_row_centred(shell::Rect r, std::string_view label, bool checked, float size,
                                         std::source_location where = std::source_location::current());

}  // namespace ui::widgets
