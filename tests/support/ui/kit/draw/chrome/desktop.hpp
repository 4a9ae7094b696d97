// The desktop a screen's tests draw on: the art screen at 1280 x 800, the
// interface at scale 1 with no display density and the text at its size, in
// English; the scale and the density put back when it closes.
#pragma once

#include "core/i18n/lang.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/scale.hpp"

namespace morvek_test {

inline void open_desktop(ArtScreen& screen) {
    screen.open();
    screen.shell.set_screen_size({1280, 800});
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::display::DP = 0;
    ui::display::TEXT_SIZE = 1;
    i18n::set_lang(i18n::Lang::English);
}

inline void close_desktop(ArtScreen& screen) {
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::display::DP = 0;
    screen.close();
}

}  // namespace morvek_test
