#include "ui/kit/controls/widgets/labels.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {

// Label measuring at the face's native size: the bitmap font when the face
// has one, else TrueType (measure does exactly that).
float width_at(std::string_view label, float size) { return measure(label, size).width; }

// The placement shared by every centred label: (x, baseline).
shell::Vec2 centred_at(std::string_view shown, shell::Rect r, float n) {
    const Measured m = measure(shown, n);
    return {r.x + (r.w - m.width) / 2, r.y + (r.h + m.height) / 2 - 1};
}

}  // namespace

float grown_label_size(std::string_view label, float avail, float preferred, float t) {
    const float c = fit_size(label, avail, preferred);
    if (!(t > 1)) return c;
    return qm_font::with_legacy_metrics([&] {
        for (float e = c * t; e > c; e -= 1)
            if (width_at(label, e) <= avail) return e;
        return c;
    });
}

void button_label(std::string_view label, shell::Rect r, shell::Color color, float t) {
    t = std::max(t, 1.0f);
    typography::with(typography::Role::Button, [&] {
        const float c = fit_size(label, r.w - 10, widgets::label_size(r.h / t, 1));
        const float a = grown_label_size(label, r.w - 10, widgets::label_size(r.h / t, 1), t);
        auto draw = [&] {
            const std::string shown = ellipsize(label, r.w - 10, a);
            const float n = qm_font::native_size(qm_font::FACE.slot(), a);
            const shell::Vec2 at = centred_at(shown, r, n);
            const float u = std::max(a / 22.0f, 1.0f);
            text_exact(shown, {0, 0, 0, 0.35f * color.a}, at.x + u, at.y + u, n);
            text_exact(shown, color, at.x, at.y, n);
        };
        if (a > c) qm_font::with_legacy_metrics(draw);
        else draw();
    });
}

void pill_label(std::string_view label, shell::Rect r, bool highlight, float t) {
    t = std::max(t, 1.0f);
    typography::with(typography::Role::Body, [&] {
        const float preferred = std::clamp(std::round(r.h / t * 0.62f), 11.0f, std::max(18.0f * chrome::k(), 11.0f));
        const float a = grown_label_size(label, r.w - 8, preferred, t);
        const std::string shown = ellipsize(label, r.w - 8, a);
        const shell::Vec2 at = centred_at(shown, r, qm_font::native_size(qm_font::FACE.slot(), a));
        widgets::shadow_text(shown, highlight ? shell::Color{1, 1, 1, 1} : shell::Color{0.8f, 0.8f, 0.8f, 1}, at.x,
                             at.y, a);
    });
}

}  // namespace ui::widgets
