#include "ui/screens/debug_banner/debug_banner.hpp"

#include "core/diag/switches.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::debug_banner {

shell::Rect band(float screen_w, float top_inset, float dp, float k) {
    const float h = dp > 0 ? 30 * dp : 24 * k;
    return {0, 0, screen_w, top_inset + h};
}

void draw() {
    if (!diag::debug_mode()) return;
    const float k = chrome::k(), dp = display::DP;
    const float top = display::safe_area().top;
    const shell::Rect b = band(float(widgets::screen_size().w), top, dp, k);
    chrome::fill(b, {0.42f, 0.22f, 0.02f, 0.94f});
    const float e = qm_font::native_size(qm_font::FACE.slot(), dp > 0 ? 14 * dp : 13 * k);
    const float h = b.h - top;
    widgets::shadow_centered(i18n::tr("Debug mode is on — FPS may drop"), {0.96f, 0.91f, 0.76f, 1}, b.w / 2,
                             top + (h + 0.7f * e) / 2, e);
}

}  // namespace ui::debug_banner
