#include "ui/kit/controls/widgets/marble.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/typography/role.hpp"

namespace ui::widgets {

namespace {
using display::text_scale;
using shell::Color;
using shell::Rect;

constexpr Color SILVER{0.8f, 0.8f, 0.84f, 1};

}  // namespace

std::string_view button_picture(float width) { return width < 110 ? "Btn1" : width < 145 ? "Btn2" : "Btn3"; }

void marble_frame(Rect r, bool enabled, bool pressed, bool reddish) {
    const bool down = enabled && pressed;
    const std::string name = std::string(button_picture(r.w)) + (down ? "Down" : "Up");
    const int effect = !enabled ? 3 : reddish ? 7 : 0;
    if (const auto t = chrome::win_fx(name, effect)) {
        chrome::three_slice(*t, r, chrome::WHITE, 14);
        return;
    }
    Color body;
    if (!enabled) body = {0.2f, 0.22f, 0.21f, 1};
    else if (!down) body = reddish ? Color{0.45f, 0.06f, 0.03f, 1} : Color{0.1f, 0.25f, 0.19f, 1};
    else body = reddish ? Color{0.55f, 0.09f, 0.04f, 1} : Color{0.16f, 0.36f, 0.28f, 1};
    chrome::fill(r, body);
    chrome::outline(r, 2, enabled ? SILVER : Color{0.3f, 0.31f, 0.34f, 1});
    chrome::outline({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 1, {0, 0, 0, 0.5f});
}

void marble_button_sized(Rect r, std::string_view label, bool enabled, bool pressed, float factor) {
    marble_frame(r, enabled, pressed, false);
    widgets::button_label(label, r, enabled ? LABEL_ON : LABEL_OFF, factor);
}

void marble_button(Rect r, std::string_view label, bool enabled, bool pressed) {
    marble_button_sized(r, label, enabled, pressed, text_scale());
}

void marble_button_wrapped(Rect r, std::string_view label, bool enabled, bool pressed) {
    const float s = std::max(std::round(std::min(widgets::label_size(r.h / text_scale(), 1), 0.4f * r.h)), 12.0f);
    const float W = r.w - 10;
    const bool drawn = typography::with(typography::Role::Button, [&] {
        return qm_font::with_legacy_metrics([&] {
            const std::vector<std::string> lines = wrap_words(label, s, W);
            const float n = qm_font::native_size(qm_font::FACE.slot(), s);
            if (lines.empty() || lines.size() > 2) return false;
            for (const std::string& l : lines)
                if (widgets::measure(l, n).width > W) return false;
            marble_frame(r, enabled, pressed, false);
            const float lh = 1.25f * s, top = r.y + (r.h - lh * float(lines.size())) / 2;
            for (size_t i = 0; i < lines.size(); ++i)
                widgets::button_label(lines[i], {r.x, top + lh * float(i), r.w, lh}, enabled ? LABEL_ON : LABEL_OFF, 1);
            return true;
        });
    });
    if (!drawn) marble_button(r, label, enabled, pressed);
}

void defeat_button(Rect r, std::string_view label, bool enabled, bool pressed) {
    const std::string name = std::string(button_picture(r.w)) + (enabled && pressed ? "Down" : "Up");
    const auto t = enabled ? chrome::win_fx(name, 8) : std::nullopt;
    if (!t) {
        marble_button(r, label, enabled, pressed);
        return;
    }
    chrome::three_slice(*t, r, chrome::WHITE, 14);
    widgets::button_label(label, r, LABEL_ON, text_scale());
}

void defeat_button_art(Rect r, std::string_view base, std::string_view label, bool pressed) {
    const std::string name = std::string(base) + (pressed ? "Down" : "Up");
    if (const auto t = chrome::win_fx(name, 8)) {
        chrome::three_slice(*t, r, chrome::WHITE, 14);
        widgets::button_label(label, r, LABEL_ON, text_scale());
        return;
    }
    marble_button(r, label, true, pressed);
}

}  // namespace ui::widgets
