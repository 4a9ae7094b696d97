#include "ui/kit/controls/modal_chrome/chrome.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::modal_chrome {

namespace {

constexpr shell::Color LINE{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color LABEL{1, 0.98f, 0.94f, 1};

std::vector<std::string> wrapped(const std::vector<std::string>& lines, float width, float size,
                                 std::vector<size_t>& first) {
    return qm_font::legacy_metrics_if(phone(), [&] {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            first.push_back(out.size());
            std::vector<std::string> w = widgets::wrap(l, width, size);
            if (w.empty()) w.emplace_back();
            for (std::string& s : w) out.push_back(std::move(s));
        }
        return out;
    });
}

}  // namespace

bool phone() {
    const shell::Size sc = widgets::screen_size();
    return display::phone_form(display::DP, float(sc.w), float(sc.h));
}

float phone_factor() { return phone() ? 2.5f : 1.0f; }

void progress_bar(shell::Rect r, float fraction) {
    const float f = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
    chrome::fill(r, {0, 0, 0, 0.45f});
    if (f > 0) chrome::fill({r.x, r.y, r.w * f, r.h}, {0.85f, 0.65f, 0.25f, 1});
    chrome::outline(r, 1, {0, 0, 0, 0.8f});
}

Frame frame_bar(std::string_view title, const std::vector<std::string>& lines, bool bar, bool button_row,
                float progress) {
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    const float k = chrome::k(), o = phone_factor(), dp = display::DP;
    chrome::fill({0, 0, sw, sh}, {0, 0, 0, 0.35f});
    const float w = std::min(460 * k * o, sw - 24 * k);
    const float size = 14 * k * o;
    std::vector<size_t> first;
    const std::vector<std::string> shown = wrapped(lines, w - 48 * k * o, size, first);
    const float n = float(shown.size());
    const float room = !button_row ? 0 : phone() ? 16 * k * o + 44 * dp : 44 * k;
    const float phone_bar = phone() && bar ? 24 * k * o + 24 * dp : 0;
    const float h = std::min(92 * k * o + 20 * k * o * n + room + phone_bar, sh - 16 * k);
    const shell::Rect r{std::round((sw - w) / 2), std::round((sh - h) / 2), w, h};
    const game_look::WindowOut out = game_look::window_styled(r, title, 0, true);
    const shell::Rect c = out.content;
    for (size_t i = 0; i < shown.size(); ++i) {
        const float x = c.x + 24 * k * o, top = c.y + 34 * k * o + 20 * k * o * float(i);
        if (phone()) {
            qm_font::with_legacy_metrics([&] { widgets::text_exact(shown[i], LINE, x, top + size, size); });
        } else {
            widgets::shadow_text(shown[i], LINE, x, top + size, size);
        }
    }
    Frame f{c, out.closed, std::nullopt, std::move(first)};
    if (bar) {
        if (phone()) {
            progress_bar({c.x + 24 * k * o, c.y + 34 * k * o + 20 * k * o * n + 10 * k, c.w - 48 * k * o, 14 * k * o},
                         progress);
        } else {
            // Under the last line: 60k below the top with one line, lower with more.
            f.bar =
                shell::Rect{c.x + 24 * k, c.y + 40 * k + 20 * k * std::max(n - 1, 0.0f) + 20 * k, c.w - 48 * k, 14 * k};
        }
    }
    return f;
}

Pressed buttons(shell::Rect c, const std::vector<std::string>& labels) {
    Pressed p;
    if (labels.empty()) return p;
    const float k = chrome::k(), o = phone_factor(), dp = display::DP;
    const float n = float(labels.size());
    const float gap = 12 * k * o;
    const float h = phone() ? 44 * dp : 28 * k;
    const float w = phone() ? std::min(150 * k * o, (c.w - 48 * k * o - gap * (n - 1)) / n) : 150 * k;
    const float row = (n - 1) * gap + n * w;
    const float top = phone() ? c.y + c.h - h - gap : c.y + c.h - 40 * k;
    const float left = phone() ? c.x + (c.w - row) / 2 : c.x + c.w - 24 * k - row;
    const float size = phone() ? 35 * k : 14 * k * std::max(display::TEXT_SIZE, 1.0f);
    for (size_t i = 0; i < labels.size(); ++i) {
        const shell::Rect r{left + float(i) * (w + gap), top, w, h};
        const uint32_t st = widgets::BLOCKED.slot() ? 0 : widgets::button_state(r, true);
        // Held draws the pressed look only.
        widgets::marble_frame(r, true, st & widgets::HELD_DOWN, false);
        qm_font::legacy_metrics_if(phone(), [&] {
            const std::string text = widgets::ellipsize(labels[i], r.w - 8 * k, size);
            widgets::shadow_text(text, LABEL, r.x + (r.w - widgets::measure(text, size).width) / 2,
                                 r.y + r.h / 2 + 0.36f * size, size);
            return 0;
        });
        if (st & widgets::CLICKED) {
            audio::cue(audio::CLICK);
            p = {true, i};
        }
    }
    return p;
}

shell::Rect field_at(shell::Rect c, size_t line) {
    const float k = chrome::k(), o = phone_factor();
    return {c.x + 24 * k * o, c.y + 34 * k * o + 20 * k * o * float(line) - 2 * k * o, c.w - 48 * k * o, 24 * k * o};
}

bool notice_window(std::string_view title, const std::vector<std::string>& lines) {
    const Frame f = frame_bar(title, lines, false, true, 0);
    const Pressed ok = buttons(f.content, {std::string(i18n::tr("OK"))});
    const bool keys = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    const bool answered = ok.clicked || f.closed || (keys && (widgets::enter_pressed() || widgets::esc_pressed()));
    if (answered && !ok.clicked) audio::cue(audio::CLICK);
    return answered;
}

}  // namespace ui::modal_chrome
