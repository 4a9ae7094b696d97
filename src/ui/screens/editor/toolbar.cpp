#include "ui/screens/editor/toolbar.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::editor {

BarLayout toolbar_layout_widths(const std::vector<float>& widths, float W, float s) {
    BarLayout out;
    const size_t n = widths.size();
    float C = 0;
    for (float w : widths) C += w;
    const float F = W - 12 - 4 * float(n > 0 ? n - 1 : 0);
    if (F >= C || s <= 1) {
        const float k = C > 0 ? std::min(F / C, 1.0f) : 1.0f;
        float x = 6;
        for (size_t i = 0; i < n; ++i) {
            out.entries.push_back({i, 0, x, widths[i] * k});
            x += widths[i] * k + 4;
        }
        return out;
    }
    float x = 6;
    size_t row = 0;
    for (size_t i = 0; i < n; ++i) {
        if (x + widths[i] > W - 6 && x > 6) {
            ++row;
            x = 6;
        }
        out.entries.push_back({i, row, x, widths[i]});
        x += widths[i] + 4;
    }
    out.rows = row + 1;
    return out;
}

BarLayout toolbar_layout(const std::vector<std::string>& labels, float W, float s) {
    std::vector<float> widths;
    for (const auto& l : labels) widths.push_back((widgets::measure(l, 17).width + 16) * s);
    return toolbar_layout_widths(widths, W, s);
}

std::vector<std::string> bar_labels() {
    std::vector<std::string> out;
    for (std::string_view l : BAR_LABELS) out.emplace_back(i18n::tr(l));
    return out;
}


Top top() {
    const float s = text_scale();
    Top t;
    t.layout = toolbar_layout(bar_labels(), float(widgets::screen_size().w), s);
    const float R = float(t.layout.rows);
    t.gaps = 4 * (R - 1);
    t.height = 28 * s * R + t.gaps + 16;
    return t;
}

}  // namespace ui::editor
