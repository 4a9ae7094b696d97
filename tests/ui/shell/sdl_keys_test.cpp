// The platform's keys in the program's key codes.
#include "ui/shell/sdl_keys.hpp"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace ui::shell {
namespace {

TEST(SdlKeys, MapIntoTheProgramsCodes) {
    struct Case {
        SDL_Keycode sym;
        uint16_t code;
    };
    for (const Case& c :
         {Case{SDLK_ESCAPE, 0xFF1B}, Case{SDLK_RETURN, 0xFF0D}, Case{SDLK_SPACE, 0x20}, Case{SDLK_a, 'A'},
          Case{SDLK_z, 'Z'}, Case{SDLK_0, '0'}, Case{SDLK_BACKQUOTE, '`'}, Case{SDLK_F1, uint16_t(Key::F1)},
          Case{SDLK_F12, uint16_t(Key::F12)}, Case{SDLK_KP_0, uint16_t(Key::Kp0)}, Case{SDLK_KP_9, uint16_t(Key::Kp9)},
          Case{SDLK_KP_ENTER, uint16_t(Key::KpEnter)}, Case{SDLK_LSHIFT, uint16_t(Key::LeftShift)},
          Case{SDLK_RGUI, uint16_t(Key::RightSuper)}, Case{SDLK_AC_BACK, 0xFF04},
          Case{SDLK_DELETE, uint16_t(Key::Delete)}, Case{SDLK_VOLUMEUP, 0}})
        EXPECT_EQ(uint16_t(key_from_sdl(c.sym)), c.code) << c.sym;
    EXPECT_EQ(uint16_t(Key::F10), 0xFFC7);
    EXPECT_EQ(uint16_t(Key::Kp9), 0xFFB9);
}

}  // namespace
}  // namespace ui::shell
