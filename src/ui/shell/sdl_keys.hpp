// SDL's key symbols to the program's key codes.
#pragma once

#include <cstdint>

#include "ui/shell/keys.hpp"

namespace ui::shell {

// `sym` is an SDL_Keycode; keys the program has no code for give Unknown.
Key key_from_sdl(int32_t sym);

}  // namespace ui::shell
