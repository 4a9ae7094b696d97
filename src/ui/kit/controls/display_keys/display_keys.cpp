#include "ui/kit/controls/display_keys/display_keys.hpp"

#include <algorithm>
#include <cstdint>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"

namespace ui::display_keys {

namespace {
// The modifier down at some moment of the frame (physically or through the
// synthetic input state), and one of the keys pressed this frame.
bool chord(shell::Key left, shell::Key right, shell::Key key, shell::Key pad) {
    const bool held = widgets::key_in_frame(uint16_t(left)) || widgets::key_in_frame(uint16_t(right));
    return held && (frame_input::is_key_pressed(uint16_t(key)) || frame_input::is_key_pressed(uint16_t(pad)));
}
}  // namespace

bool hotkey_pressed() {
    return chord(shell::Key::LeftAlt, shell::Key::RightAlt, shell::Key::Enter, shell::Key::KpEnter);
}

bool scale_reset_pressed() {
    return chord(shell::Key::LeftControl, shell::Key::RightControl, shell::Key::Num0, shell::Key::Kp0);
}

void draw_notice(double now) {
    const auto notice = display::notice_at(now);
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

}  // namespace ui::display_keys
