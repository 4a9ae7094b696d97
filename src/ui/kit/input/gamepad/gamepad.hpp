// The gamepad mapper: the D-pad and left stick move the pointer (faster the
// longer it is driven), the right stick and two buttons scroll, two buttons
// click and three send Escape, Enter and Space.
#pragma once

#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/input.hpp"

namespace ui::gamepad {

class Mapper {
public:
    mapped::Mapped step(const shell::Pad& pad, bool smooth, float dt, mapped::Point pointer, float screen_w,
                        float screen_h);

    double move_time = 0;
    float wheel_rest = 0;
    double repeat_time = 0;
    shell::Pad previous;
};

}  // namespace ui::gamepad
