// Draws the front dialog of the App's queue once per frame, handles its
// input and answers (see Answer): the offer box for village offers, the
// event window for everything else.
#pragma once

#include <cstdint>

#include "ui/kit/controls/dialogs/dialog.hpp"

namespace ui::assets {
class Assets;
}

namespace ui::dialog {

uint8_t draw_content(Dialog& dialog, const assets::Assets& assets, const rules::playthrough::Game* game);

}  // namespace ui::dialog
