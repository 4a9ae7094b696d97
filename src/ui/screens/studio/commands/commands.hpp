// The studio's 55 commands: one fixed table of ids, labels, icons, default
// keys and scopes; the user's key overrides over it; and the matching of a
// frame's key presses to command ids. The studio screen asks `pressed` each
// frame (unless a prompt, the palette or a key capture holds the keys) and
// runs the ids it gets, in order; the settings window rebinds through
// `capture` and `rebind`; tooltips and the command palette read `tip` and
// `palette_rows`.
//
// Key events come from the toolkit host's queue (gui_host::Queue) before the
// toolkit reads it: a matched key-down is taken out with its typed
// character, so no widget also gets it. F1 to F12 come only from the shell
// (`mq_presses`): the queue walk skips them, so each runs once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/controls/gui_host/queue.hpp"
#include "ui/screens/studio/commands/binding.hpp"

namespace ui::studio::commands {

struct CommandDef {
    std::string_view id;
    // English; translated when shown.
    std::string_view label;
    char32_t icon;
    // The default binding text; empty for none.
    std::string_view key;
    // A second binding that stays in force when `key` is overridden.
    std::string_view alt_key;
    // Why the command never runs (shown, not run); empty for a usable one.
    std::string_view note;
    // Runs only in the Map workspace with no text field focused.
    bool map_only = false;
    // Comes from the clipboard keys, never from key matching; its key text
    // is for information and cannot be changed.
    bool via_clipboard = false;
};

extern const std::array<CommandDef, 55> COMMANDS;

// The row of an id, or none.
const CommandDef* find(std::string_view id);
// The row of an id the code names; a missing one is a programming error.
const CommandDef& row(std::string_view id);

// Command id to binding text; "" means the user removed the key.
using Overrides = std::map<std::string, std::string>;

// The primary binding in force: none when the override is empty, the
// override when it reads, else the default; the alternative key is not part
// of it.
std::optional<Binding> binding_of(const CommandDef& row, const Overrides& overrides);

// This frame's F1 to F12 presses from the shell, with the modifiers held now.
std::vector<Binding> mq_presses();

// The command ids this frame's presses select, in order; takes the matched
// key events out of the queue.
std::vector<std::string_view> pressed(gui_host::Queue& queue, const Overrides& overrides, bool story_workspace,
                                      bool text_focus, const std::vector<Binding>& shell_presses);

// The clipboard actions of this frame, in order: 0 copy, 1 cut, 2 paste,
// 3 paste in place; made from Ctrl(+Shift)+C, X, V key-downs (and text typed
// with Ctrl held, as some platforms send a paste) while no text field has
// the keyboard, and taken out of the queue. With a field focused they stay
// for the field.
std::vector<uint8_t> clipboard_codes(gui_host::Queue& queue, bool text_focus);

// The translated label, " · " and the key in force, " — " and the note.
std::string tip(const CommandDef& row, const Overrides& overrides);

struct Rebound {
    bool ok = true;
    // Refused: the command that already uses the key, or none when the
    // command's own key is fixed.
    std::optional<std::string_view> taken_by;
    bool operator==(const Rebound&) const = default;
};
// Sets (or with none clears) a command's primary key.
Rebound rebind(Overrides& overrides, std::string_view id, const std::optional<Binding>& binding);

struct Captured {
    enum Kind : uint8_t { Nothing, Cancelled, Bound } kind = Nothing;
    Binding binding;
    bool operator==(const Captured&) const = default;
};
// The settings window's wait for a new key: the first fresh key-down of
// the queue (taken out), else the first shell press. Esc alone cancels; a
// key without a name is passed over and the wait goes on.
Captured capture(gui_host::Queue& queue, const std::vector<Binding>& shell_presses);

// One row of the command palette, in table order.
struct PaletteRow {
    std::string label;
    std::string group;
    std::optional<std::string> key;
    std::vector<std::string> words;
    char32_t icon = 0;
    std::string_view id;
    bool enabled = true;
};
std::vector<PaletteRow> palette_rows(const Overrides& overrides);

}  // namespace ui::studio::commands
