#include "ui/kit/controls/widgets/buttons.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/marble.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/base/touch_probe/touch_probe.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {
using display::text_scale;
using shell::Color;
using shell::Rect;


// The marble body with the pressed look while held; answers the click.
bool marble(bool enabled, Rect r, std::source_location where, const auto& label) {
    const uint32_t st = button_state(r, enabled, where);
    widgets::marble_frame(r, enabled, st & HELD_DOWN, false);
    label(enabled ? LABEL_ON : LABEL_OFF);
    return st & CLICKED;
}

// A label at a given size in a role: ellipsized to the width less 10,
// centred, with a shadow copy offset by max(size / 22, 1).
void sized_label(std::string_view label, Rect r, Color color, float size, typography::Role role) {
    typography::with(role, [&] {
        const std::string shown = ellipsize(label, r.w - 10, size);
        const float n = qm_font::native_size(qm_font::FACE.slot(), size);
        const Measured m = measure(shown, n);
        const float x = r.x + (r.w - m.width) / 2, y = r.y + (r.h + m.height) / 2 - 1, u = std::max(size / 22, 1.0f);
        text_exact(shown, {0, 0, 0, 0.35f * color.a}, x + u, y + u, n);
        text_exact(shown, color, x, y, n);
    });
}

void tick(float x, float y, float s) {
    line(x + 4 * s, y + 11 * s, x + 8 * s, y + 16 * s, 2.5f * s, GOLD);
    line(x + 8 * s, y + 16 * s, x + 15 * s, y + 5 * s, 2.5f * s, GOLD);
}
}  // namespace

bool press_allowed() { return !BLOCKED.slot() && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot(); }

bool button_sounding(std::string_view label, bool enabled, uint8_t kind, uint8_t variant, Rect r,
                     std::source_location where) {
    const bool clicked = marble(enabled, r, where, [&](Color c) { button_label(label, r, c, text_scale()); });
    if (clicked) audio::cue(kind, variant);
    return clicked;
}

bool button(std::string_view label, bool enabled, Rect r, std::source_location where) {
    return button_sounding(label, enabled, audio::CLICK, 0, r, where);
}

bool button_sized(std::string_view label, bool enabled, Rect r, float size, std::source_location where) {
    const bool clicked =
        marble(enabled, r, where, [&](Color c) { sized_label(label, r, c, size, typography::Role::Button); });
    if (clicked) audio::cue(audio::CLICK);
    return clicked;
}

bool button_plain_sized(std::string_view label, bool enabled, Rect r, float size, std::source_location where) {
    const bool clicked =
        marble(enabled, r, where, [&](Color c) { sized_label(label, r, c, size, typography::Role::Body); });
    if (clicked) audio::cue(audio::CLICK);
    return clicked;
}

void compact_button_label(std::string_view label, Rect r, Color color) {
    qm_font::with_face(qm_font::Face::Label, [&] {
        float size = fit_size(label, r.w - 6, 17);
        const float s = display::TEXT_SIZE;
        if (s > 1 && !qm_font::NATIVE_METRICS.slot()) {
            float grown = size;
            for (float e = size + 1; e <= size * s; e += 1) {
                if (measure(label, e).width > r.w - 6) break;
                grown = e;
            }
            size = std::min(grown, std::max(std::floor(0.75f * r.h), size));
        }
        const std::string shown = ellipsize(label, r.w - 6, size);
        const Measured m = measure(shown, size);
        text_exact(shown, color, r.x + (r.w - m.width) / 2, r.y + (r.h + m.height) / 2 - 1, size);
    });
}

bool small_button(std::string_view label, bool enabled, Rect r, std::source_location where) {
    const uint32_t st = button_state(r, enabled, where);
    if (!enabled) {
        chrome::fill(r, {0.16f, 0.16f, 0.16f, 1});
        chrome::outline(r, 1, {0.3f, 0.3f, 0.3f, 1});
    } else {
        chrome::fill(r, st & HELD_DOWN ? Color{0.45f, 0.35f, 0.2f, 1} : Color{0.26f, 0.21f, 0.14f, 1});
        chrome::outline(r, 1, OUTLINE);
    }
    compact_button_label(label, r, enabled ? LIGHT : OUTLINE);
    return st & CLICKED;
}

bool toggle_button(std::string_view label, bool on, Rect r, std::source_location where) {
    const uint32_t st = button_state(r, true, where);
    if (on) {
        chrome::fill(r, {0.55f, 0.42f, 0.18f, 1});
        chrome::outline(r, 1, GOLD);
    } else {
        chrome::fill(r, st & HELD_DOWN ? Color{0.36f, 0.28f, 0.18f, 1}
                        : st & HOVERED ? Color{0.28f, 0.22f, 0.14f, 1}
                                       : Color{0.22f, 0.18f, 0.12f, 1});
        chrome::outline(r, 1, OUTLINE);
    }
    compact_button_label(label, r, LIGHT);
    const bool clicked = st & CLICKED;
    if (clicked) CLAIMED.slot() = true;
    return clicked;
}

bool red_button(std::string_view label, Rect r, std::source_location where) {
    touch_probe::record("button", r, 1, where);
    if (display::DP > 0) note_finger_target(r);
    const bool hovered = pointer_in(r.x, r.y, r.w, r.h);
    widgets::defeat_button(r, label, true, hovered);
    const bool clicked = hovered && !BLOCKED.slot() && !frame_input::SWALLOWED.slot() &&
                         frame_input::is_mouse_button_pressed(0);
    if (clicked) audio::cue(audio::CLICK);
    return clicked;
}

std::optional<bool> checkbox(std::string_view label, bool checked, float x, float y, float width,
                             std::source_location where) {
    const float size = fit_size(label, width - 28, 17);
    const std::string shown = ellipsize(label, width - 28, size);
    const float lw = measure(shown, size).width;
    // A button's click: the release of a press that began on it.
    const uint32_t st = button_state({x, y, lw + 28, 22}, true, where);
    const Rect box{x, y + 2, 18, 18};
    chrome::fill(box, FIELD);
    chrome::outline(box, 1, st & HOVERED ? LIGHT : OUTLINE);
    if (checked) tick(x, y, 1);
    text_exact(shown, LIGHT, x + 24, y + 16, size);
    if (st & CLICKED) {
        CLAIMED.slot() = true;
        return !checked;
    }
    return std::nullopt;
}

std::optional<bool> checkbox_row_centred(Rect r, std::string_view label, bool checked, float size,
                                         std::source_location where) {
    const uint32_t st = button_state(r, true, where);
    const float l = std::max(0.8f * size, 18.0f);
    const Rect box{r.x, r.y + (r.h - l) / 2, l, l};
    chrome::fill(box, FIELD);
    chrome::outline(box, 1, st & HOVERED ? LIGHT : OUTLINE);
    // The tick's coordinates are laid out on an 18-pixel box starting 2 above it.
    if (checked) tick(box.x, box.y - 2 * l / 18, l / 18);
    const std::string shown = ellipsize(label, std::max(r.w - l - 8, 0.0f), size);
    text_exact(shown, LIGHT, r.x + l + 8, r.y + r.h / 2 + 0.35f * size, size);
    if (st & CLICKED) {
        CLAIMED.slot() = true;
        return !checked;
    }
    return std::nullopt;
}

}  // namespace ui::widgets
