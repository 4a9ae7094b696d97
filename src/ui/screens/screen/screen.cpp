#include "ui/screens/screen/screen.hpp"

namespace ui {

bool needs_game(const Screen& s) {
    switch (s.index()) {
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 17: return true;
        default: return false;
    }
}

uint8_t help_context(const Screen& s) {
    constexpr std::array<uint8_t, SCREENS> BY_SCREEN = {0, 0, 0, 0,  0,  1,  2,  3,  4,  5,  6, 7,
                                                        8, 8, 9, 10, 11, 11, 14, 12, 12, 13, 5, 0};
    if (const auto* sum = s.get<screen::Summary>()) return sum->to_hero ? 6 : 11;
    return BY_SCREEN[s.index()];
}

}  // namespace ui
