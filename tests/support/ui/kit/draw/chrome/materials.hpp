// Forgets the window art's built materials, so a test starts without them.
#pragma once

#include "ui/kit/draw/chrome/materials.hpp"

namespace morvek_test::chrome {

inline void forget_materials() { ui::chrome::detail::MATERIALS.slot() = {}; }

}  // namespace morvek_test::chrome
