// Small drawing steps the studio's windows run inside a row or a window
// they opened: the key settings' "Reset all", the map tab's burn question
// and its buttons, and the detail lines of one problem. Each changes only
// what it is given, in the frame it runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "packages/pack/diag/report.hpp"
#include "ui/screens/studio/commands/commands.hpp"

namespace ui::studio::rows {

// The settings window's note on its last key assignment: the command given
// a key and, when it was refused, the command that holds it (none: the
// command's own key is fixed).
struct KeyNote {
    std::string id;
    std::optional<std::string> taken_by;
    bool operator==(const KeyNote&) const = default;
};

// "Reset all", enabled while any key is overridden: empties the overrides
// and the note; a key capture under way stays.
void reset_all_button(commands::Overrides& overrides, std::optional<KeyNote>& note);

// The burn question's text and its buttons' row; the answer is set to yes
// by "Burn" and to no by "Cancel" (no wins when both were pressed).
void burn_confirmation(std::optional<bool>& answer);
void burn_buttons(std::optional<bool>& answer);

// A problem's lines: the caller's first line in a row, the message, and
// "Hint: {hint}" in the weak colour when it has a hint (an empty one too).
void problem_details(const pack::diag::Diagnostic& problem, const std::function<void()>& first_line);

}  // namespace ui::studio::rows
