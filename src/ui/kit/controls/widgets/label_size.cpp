#include "ui/kit/controls/widgets/label_size.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"

namespace ui::widgets {

float label_size(float h, float factor) {
    const float m = std::max(factor * 22.0f * chrome::k(), 12.0f);
    float size = std::round(std::clamp(0.56f * h, 12.0f, m));
    if (qm_font::MODE.slot() == qm_font::FontMode::Original) {
        const float n = display::snap(h / 36.0f);
        const float cap = qm_font::with_face(qm_font::Face::Label, [] {
                              return qm_font::with_current([](const qm_font::BitmapFont& f) { return f.cap_height; });
                          }).value_or(11.0f);
        size = std::min(size, n * cap / 0.72f);
    }
    return std::max(size, 12.0f);
}

}  // namespace ui::widgets
