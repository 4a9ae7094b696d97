// Stand-in for ui::crt: pointer is the identity (the screen effect bends nothing yet).
#pragma once

#include "ui/kit/input/mapped.hpp"

namespace ui::crt {

inline input::Point pointer(input::Point p) { return p; }

}  // namespace ui::crt
