// The frame's input events in arrival order, each with the modifier keys
// held when it came, kept in front of the immediate-mode toolkit: its
// version (1.86) has no input queue of its own and reads only what is left
// here when its frame starts, so a caller that takes an event out (a
// command's key, a captured key, a clipboard key) keeps it from every
// widget.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/shell/input.hpp"

namespace ui::gui_host {

struct Mods {
    bool ctrl = false, shift = false, alt = false;
    bool operator==(const Mods&) const = default;
};

struct Queued {
    shell::InputEvent event;
    // The modifiers held when the event arrived (a modifier's own key-down
    // already counts for itself).
    Mods mods;
};

class Queue {
public:
    std::vector<Queued>& events() { return events_; }
    const std::vector<Queued>& events() const { return events_; }

    // The key-down at `at`, if that event is one and not the platform's
    // repeat of a held key.
    const shell::KeyEvent* fresh_key_down(size_t at) const;
    // Takes out the event at `at`; for a printable key's down also the text
    // it typed (the next text event before any other key event).
    void take(size_t at);

private:
    std::vector<Queued> events_;
};

// Whether the key types a character of its own (letters, digits, space and
// the punctuation keys).
bool printable(shell::Key key);

}  // namespace ui::gui_host
