// A studio key binding and its text form, "[Ctrl+][Alt+][Shift+]KEY": the
// form kept in the user's key overrides and shown in tooltips and the
// settings. Only the 72 key names below can be bound.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ui/shell/keys.hpp"

namespace ui::studio::commands {

struct Binding {
    // The command modifier: Control (or the platform's command key).
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    shell::Key key = shell::Key::Unknown;

    // Nothing for the empty text and every malformed one: the last piece
    // after "+" must be a key name, each piece before it exactly "Ctrl",
    // "Alt" or "Shift" (any order, repeats allowed).
    static std::optional<Binding> parse(std::string_view text);
    // Ctrl, Alt, Shift in that order, then the key's name; "?" for a key
    // without one.
    std::string text() const;

    bool operator==(const Binding&) const = default;
};

struct KeyName {
    std::string_view name;
    shell::Key key;
};
// Letters, digits, F1 to F12, the named keys and the punctuation keys.
extern const std::array<KeyName, 72> KEY_NAMES;

// The name of a key, or none (such as "/", the keypad or a modifier).
std::optional<std::string_view> key_name(shell::Key key);

}  // namespace ui::studio::commands
