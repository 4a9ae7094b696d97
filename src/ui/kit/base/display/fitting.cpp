#include "ui/kit/base/display/fitting.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::display {

Fitted text_o_fitting_at(const FitBox& box, float text_size, float base) {
    Fitted last;
    for (const float size : {1.5f, 1.25f, 1.0f}) {
        if (size > text_size + 0.001f) continue;
        const float f = size == 1.0f ? base : snap(base * size);
        const float native = qm_font::bitmap_native_size(qm_font::Face::Label).value_or(11.0f);
        const size_t lines = qm_font::with_mode(qm_font::FontMode::Original, [&] {
            return qm_font::with_face(qm_font::Face::Label, [&] {
                return widgets::wrap(box.text, box.width, f * native / 0.72f).size();
            });
        });
        last = {f, std::max(box.height - 28 * f, 0.0f), lines};
        if (19 * f * float(lines) <= box.height - 28 * f) return last;
    }
    return last;
}

ScaledLines with_window_scale(bool enabled, float window_k, float text_scale,
                              const std::vector<std::string>& paragraphs, float width) {
    struct Restore {
        float saved = WINDOW_K;
        ~Restore() { WINDOW_K = saved; }
    } restore;
    WINDOW_K = enabled && window_k > 0 ? window_k : 0.0f;
    return qm_font::with_face(qm_font::Face::Bold, [&] {
        const float size = qm_font::native_size(qm_font::Face::Bold, std::round(text_scale * 13));
        ScaledLines out;
        for (size_t i = 0; i < paragraphs.size(); ++i)
            for (std::string& line : widgets::wrap(paragraphs[i], width, size)) out.lines.emplace_back(std::move(line), i);
        out.line_height = qm_font::native_line_height(qm_font::Face::Bold, 1.25f * size);
        return out;
    });
}

void draw_notice(double now) {
    const auto notice = notice_at(now);
    if (!notice) return;
    const auto& [text, a] = *notice;
    const shell::Shell* s = shell::active();
    const float sw = s ? float(s->screen_size().w) : 0.0f;
    const float k = chrome::k();
    const float g = qm_font::native_size(qm_font::FACE.slot(), std::max(18 * k, 14.0f));
    const float tw = widgets::measure(text, g).width;
    const float w = tw + 40 * k, h = std::max(30 * k, 24.0f);
    const shell::Rect box{(sw - w) / 2, 16 * k, w, h};
    chrome::fill(box, {0.12f, 0.11f, 0.10f, 0.92f * a});
    chrome::outline(box, 1, {0.8f, 0.8f, 0.84f, 0.5f * a});
    widgets::text_exact(text, {0.95f, 0.78f, 0.30f, a}, sw / 2 - tw / 2, box.y + h / 2 + 0.36f * g, g);
}

}  // namespace ui::display
