#include "ui/shell/sdl_keys.hpp"

#include <SDL2/SDL_keycode.h>

namespace ui::shell {

Key key_from_sdl(int32_t sym) {
    if (sym >= 'a' && sym <= 'z') return Key(sym - 'a' + 'A');
    if ((sym >= '0' && sym <= '9') || sym == ' ' || sym == '\'' || sym == ',' || sym == '-' || sym == '.' ||
        sym == '/' || sym == ';' || sym == '=' || sym == '[' || sym == '\\' || sym == ']' || sym == '`')
        return Key(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key(uint16_t(Key::F1) + (sym - SDLK_F1));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return Key(uint16_t(Key::Kp1) + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_LEFT: return Key::Left;
        case SDLK_DOWN: return Key::Down;
        case SDLK_UP: return Key::Up;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_CAPSLOCK: return Key::CapsLock;
        case SDLK_SCROLLLOCK: return Key::ScrollLock;
        case SDLK_NUMLOCKCLEAR: return Key::NumLock;
        case SDLK_PRINTSCREEN: return Key::PrintScreen;
        case SDLK_PAUSE: return Key::Pause;
        case SDLK_KP_0: return Key::Kp0;
        case SDLK_KP_PERIOD: return Key::KpDecimal;
        case SDLK_KP_DIVIDE: return Key::KpDivide;
        case SDLK_KP_MULTIPLY: return Key::KpMultiply;
        case SDLK_KP_MINUS: return Key::KpSubtract;
        case SDLK_KP_PLUS: return Key::KpAdd;
        case SDLK_KP_ENTER: return Key::KpEnter;
        case SDLK_KP_EQUALS: return Key::KpEqual;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_LGUI: return Key::LeftSuper;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_RGUI: return Key::RightSuper;
        case SDLK_MENU: return Key::Menu;
        case SDLK_AC_BACK: return Key::Back;
        default: return Key::Unknown;
    }
}

}  // namespace ui::shell
