#include "ui/display/hotkeys.hpp"

#include "ui/input/input.hpp"
#include "ui/shell/keys.hpp"

namespace ui::display {

namespace {

using shell::Key;

bool held(Key k) {
    const auto code = uint16_t(k);
    return input::is_key_down(code) || input::synthetic_key(code).held;
}
bool pressed(Key k) { return input::is_key_pressed(uint16_t(k)); }

bool chord(Key left, Key right, Key a, Key b) {
    if (input::HELD.slot()) return false;
    return (held(left) || held(right)) && (pressed(a) || pressed(b));
}

}  // namespace

bool hotkey_pressed() { return chord(Key::LeftAlt, Key::RightAlt, Key::Enter, Key::KpEnter); }

bool scale_reset_pressed() { return chord(Key::LeftControl, Key::RightControl, Key::Num0, Key::Kp0); }

}  // namespace ui::display
