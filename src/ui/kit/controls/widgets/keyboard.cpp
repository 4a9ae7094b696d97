#include "ui/kit/controls/widgets/keyboard.hpp"

#include <algorithm>
#include <cmath>

#include "core/platform/safe_insets.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

std::pair<std::string, size_t> caret_line(std::string_view text, size_t caret) {
    using text_edit::byte_of;
    caret = std::min(caret, text_edit::char_count(text));
    const size_t at = byte_of(text, caret);
    const size_t nl = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    const size_t end = std::min(text.find('\n', at), text.size());
    return {std::string(text.substr(start, end - start)), caret - text_edit::char_count(text.substr(0, start))};
}

bool screen_keyboard() {
    const shell::Shell* sh = shell::active();
    return display::KEYBOARD > 0 || (sh && sh->screen_keyboard());
}

float keyboard_strip_height() { return std::round(34 * chrome::strip_k()); }

void draw_keyboard_strip() {
    if (!KEYBOARD_WANTED.slot()) return;
    const shell::Shell* sh = shell::active();
    if (!sh) return;
    // Only over a keyboard on the screen: a desktop's keys (with a density of
    // its own or not) cover nothing, and the field shows what they type.
    if (!screen_keyboard()) return;
    const KeyboardText kt = KEYBOARD_TEXT.with_borrow([](const KeyboardText& k) { return k; });
    const auto [line, c] = caret_line(kt.text, kt.caret);
    const float s = chrome::strip_k();
    const platform::Insets in = platform::safe_insets();
    const float height = keyboard_strip_height();
    const shell::Rect strip{in.left, in.top, float(sh->screen_size().w) - in.left - in.right, height};
    chrome::fill(strip, {0, 0, 0, 0.8f});
    const float size = 17 * s;
    const std::vector<float> xs = char_xs(line, size);
    const auto [a, b] = visible_range(xs, c, strip.w - 16 * s);
    const float x = in.left + 8 * s, baseline = in.top + height / 2 + 0.325f * size;
    const size_t b0 = text_edit::byte_of(line, a), b1 = text_edit::byte_of(line, b);
    text_exact(std::string_view(line).substr(b0, b1 - b0), LIGHT, x, baseline,
               qm_font::native_size(qm_font::FACE.slot(), size));
    if (caret_blink_on() && a <= c && c <= b) draw_caret(x + xs[c] - xs[a], baseline, size, LIGHT);
}

void sync_keyboard() {
    const bool wanted = std::exchange(KEYBOARD_WANTED.slot(), false);
    bool& shown = KEYBOARD_SHOWN.slot();
    if (wanted == shown) {
        if (!wanted) return;
        if (frame_input::HELD.slot() || !frame_input::is_mouse_button_pressed(0)) return;
    }
    shown = wanted;
    if (shell::Shell* sh = shell::active()) sh->show_keyboard(wanted);
}

}  // namespace ui::widgets
