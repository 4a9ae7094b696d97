// The program's own window icons, 16, 32 and 64 pixels square, drawn in code
// so no picture file is needed.
#pragma once

#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::shell {

std::vector<Image> program_icons();

}  // namespace ui::shell
