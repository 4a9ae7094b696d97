// Forgets the window art's built materials, so a test starts without them.
#pragma once

#include "ui/kit/draw/chrome/materials.hpp"

namespace morvek_test::chrome {

inline void forget_materials() {
    for (const auto* slot : ui::chrome::MATERIAL_OF) slot->slot() = {};
}

}  // namespace morvek_test::chrome
