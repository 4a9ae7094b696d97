#include "ui/kit/controls/widgets/drawn_windows.hpp"

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/pan/pan.hpp"

namespace ui::widgets {

void note_biggest(shell::Rect r) {
    Biggest& b = BIGGEST.slot();
    const float k6 = 6 * chrome::k();
    if (!b.set || b.w * b.h < r.w * r.h) b = {true, r.x, r.y, r.w + k6, r.h + k6};
}

void drawn_window(shell::Rect r, bool biggest) {
    shell::Rect shifted = r;
    if (pan::ON.slot()) {
        shifted.x += pan::PAN.slot().offset.x;
        shifted.y += pan::PAN.slot().offset.y;
    }
    DRAWN_WINDOWS.slot().push_back(shifted);
    if (display::DP > 0) note_window(shifted);
    if (biggest) note_biggest(r);
}

}  // namespace ui::widgets
