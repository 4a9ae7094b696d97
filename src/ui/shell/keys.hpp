// The program's own key codes (16-bit): the shell maps the platform's keys
// into this space, and everything above the shell speaks only these.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui::shell {

enum class Key : uint16_t {
    Unknown = 0,
    // Printable keys take their ASCII code (letters upper case).
    Space = ' ',
    Apostrophe = '\'',
    Comma = ',',
    Minus = '-',
    Period = '.',
    Slash = '/',
    Num0 = '0', Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Semicolon = ';',
    Equal = '=',
    A = 'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftBracket = '[',
    Backslash = '\\',
    RightBracket = ']',
    GraveAccent = '`',
    // The others take the X keyboard symbols' numbers, so Escape is 0xFF1B
    // and Enter 0xFF0D.
    Backspace = 0xFF08,
    Tab = 0xFF09,
    Enter = 0xFF0D,
    Pause = 0xFF13,
    ScrollLock = 0xFF14,
    Escape = 0xFF1B,
    Home = 0xFF50,
    Left = 0xFF51,
    Up = 0xFF52,
    Right = 0xFF53,
    Down = 0xFF54,
    PageUp = 0xFF55,
    PageDown = 0xFF56,
    End = 0xFF57,
    PrintScreen = 0xFF61,
    Insert = 0xFF63,
    Menu = 0xFF67,
    NumLock = 0xFF7F,
    KpEnter = 0xFF8D,
    KpMultiply = 0xFFAA,
    KpAdd = 0xFFAB,
    KpSubtract = 0xFFAD,
    KpDecimal = 0xFFAE,
    KpDivide = 0xFFAF,
    Kp0 = 0xFFB0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
    KpEqual = 0xFFBD,
    F1 = 0xFFBE, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 0xFFE1,
    RightShift = 0xFFE2,
    LeftControl = 0xFFE3,
    RightControl = 0xFFE4,
    CapsLock = 0xFFE5,
    LeftAlt = 0xFFE9,
    RightAlt = 0xFFEA,
    LeftSuper = 0xFFEB,
    RightSuper = 0xFFEC,
    Delete = 0xFFFF,
    // The phone's back button (no X symbol fits in 16 bits; 0xFF04 is free).
    Back = 0xFF04,
};

// One past the largest code.
inline constexpr uint32_t KEY_COUNT = 0x10000;

}  // namespace ui::shell
