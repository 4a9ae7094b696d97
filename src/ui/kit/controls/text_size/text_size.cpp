#include "ui/kit/controls/text_size/text_size.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"

namespace ui::text_size {

using display::snap;

namespace {
float screen_w() {
    const shell::Shell* s = shell::active();
    return s ? float(s->screen_size().w) : 0;
}
float screen_h() {
    const shell::Shell* s = shell::active();
    return s ? float(s->screen_size().h) : 0;
}
float phone_scale(float k, float w, float h) {
    const float f = std::min((screen_w() - 12) / w, (screen_h() - chrome::bar_height() - 4) / h);
    float s = snap(std::max(k, std::min(display::DP, f)));
    return std::max(std::min(s, (screen_w() - 12) / w), k);
}
}  // namespace

float text_for(float k, float w, float h) {
    using display::DP, display::TEXT_SIZE;
    const float s = DP > 0 ? phone_scale(k, w, h) : k;
    return TEXT_SIZE != 1 ? snap(s * TEXT_SIZE) : s;
}

float spell_tip_text_for(float b, float k, float w, float h) {
    using display::DP, display::TEXT_SIZE;
    const float t = TEXT_SIZE > 1.001f ? 1.2f : 1.0f;
    if (DP > 0) {
        float s = phone_scale(k, w, h);
        if (t != 1) s = snap(s * t);
        return std::max(s, 1.12f * DP);
    }
    float v = b;
    if (TEXT_SIZE != 1) v = snap(b * TEXT_SIZE);
    if (t != 1) v = snap(v * t);
    return v;
}

Fitted text_o_fitting_at(const FitBox& box, float text_size, float base) {
    Fitted last;
    for (const float size : {1.5f, 1.25f, 1.0f}) {
        if (size > text_size + 0.001f) continue;
        const float f = size == 1.0f ? base : snap(base * size);
        const float native = qm_font::bitmap_native_size(qm_font::Face::Label).value_or(11.0f);
        const size_t lines = qm_font::with_mode(qm_font::FontMode::Original, [&] {
            return qm_font::with_face(qm_font::Face::Label,
                                      [&] { return widgets::wrap(box.text, box.width, f * native / 0.72f).size(); });
        });
        last = {f, std::max(box.height - 28 * f, 0.0f), lines};
        if (19 * f * float(lines) <= box.height - 28 * f) return last;
    }
    return last;
}

ScaledLines with_window_scale(bool enabled, float window_k, float text_scale,
                              const std::vector<std::string>& paragraphs, float width) {
    struct Restore {
        float saved = display::WINDOW_K;
        ~Restore() { display::WINDOW_K = saved; }
    } restore;
    display::WINDOW_K = enabled && window_k > 0 ? window_k : 0.0f;
    return qm_font::with_face(qm_font::Face::Bold, [&] {
        const float size = qm_font::native_size(qm_font::Face::Bold, std::round(text_scale * 13));
        ScaledLines out;
        for (size_t i = 0; i < paragraphs.size(); ++i)
            for (std::string& line : widgets::wrap(paragraphs[i], width, size))
                out.lines.emplace_back(std::move(line), i);
        out.line_height = qm_font::native_line_height(qm_font::Face::Bold, 1.25f * size);
        return out;
    });
}

}  // namespace ui::text_size
