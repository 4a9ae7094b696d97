#include <algorithm>
#include <array>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/row_widgets.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/main_menu/window.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::main_menu {

namespace {

constexpr shell::Color LABEL{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color CAPTION{1, 0.98f, 0.94f, 1};
constexpr shell::Color LISTEN{1, 0.82f, 0.42f, 1};

constexpr std::array<std::string_view, keymap::ACTIONS> ACTION_LABELS = {
    "wait 1 hour",
    "wait 4 hours",
    "wait without end",
    "stop waiting without end",
    "minimap",
    "journal",
    "spell book",
    "hero and army",
    "centre the camera on the hero",
    "debug: event points, lanterns, events of places",
    "cheat console",
    "this list of keys",
    "the next language of the list",
    "quick save",
    "quick load",
    "load the latest autosave",
    "music off / on",
    "photo mode"};

constexpr std::string_view HELP_LINE =
    "Click a key, then press the new one. Esc cancels; a key another action has goes to that action.";

std::string key_caption(int action) {
    if (keymap::LISTENING.slot() == action) return translated("press a key…");
    return keymap::display(keymap::key_for(keymap::Action(action)));
}

// A key button: draws it and answers a click inside the visible list.
bool key_button(shell::Rect r, int action, float size, std::optional<shell::Rect> view) {
    if (view && (r.y < view->y - 0.5f || r.y + r.h > view->y + view->h + 0.5f)) return false;
    const uint32_t st = widgets::button_state(r, true);
    const bool listening = keymap::LISTENING.slot() == action;
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, true, listening || (st & (widgets::HOVERED | widgets::HELD_DOWN)), false);
    const std::string cap = key_caption(action);
    const float cs = widgets::fit_size(cap, r.w - 8, size);
    widgets::text(cap, listening ? LISTEN : CAPTION, r.x + (r.w - widgets::measure(cap, cs).width) / 2,
                  r.y + r.h / 2 + 0.36f * cs, cs);
    if (!(st & widgets::CLICKED)) return false;
    audio::cue(0);
    if (!listening) keymap::LISTENING.slot() = uint8_t(action);
    return true;
}

void defaults(settings::Settings& s) {
    audio::cue(0);
    keymap::reset_bindings();
    keymap::LISTENING.slot() = keymap::NONE;
    s.keys = keymap::settings_keys();
}

// The close rules of both layouts; true when a window opened from the key
// help closed (the options end with it).
bool close_keys(settings::Settings& s) {
    KEYS_SCROLL.slot() = 0;
    KEYS_OPEN.slot() = false;
    keymap::LISTENING.slot() = keymap::NONE;
    if (!std::exchange(KEYS_FROM_HELP.slot(), false)) return false;
    GROUP.slot().reset();
    OPENED_WITH.with_borrow_mut([](std::optional<settings::Settings>& o) { o.reset(); });
    (void)s;
    BACK_TO_HELP.slot() = true;
    return true;
}

struct KeysFrame {
    bool clicked_key = false, defaults = false, ok = false, closed = false;
};

KeysFrame desktop_keys(float size, float k, bool& closed) {
    KeysFrame f;
    const float h = keys_window_height(size, k, float(widgets::screen_size().h));
    if (std::fabs(h - 420) < 0.5f) size = 1;
    // Centred as it always was: its height follows k, which a placement would change.
    const shell::Rect c = window(translated("Keys"), 760, h, closed, false);
    const float col_w = (c.w - 60 * k) / 2, pitch = col_w + 20 * k;
    for (int i = 0; i < keymap::ACTIONS; ++i) {
        const float x = c.x + 20 * k + float(i / 9) * pitch;
        const float y = c.y + 16 * k + float(i % 9) * (28 * size + 4) * k;
        const float rh = 28 * size * k;
        const std::string label = translated(ACTION_LABELS[size_t(i)]);
        const float ls = widgets::fit_size(label, col_w - 170 * k, 14 * k * size);
        widgets::text(label, LABEL, x, y + rh / 2 + 0.36f * ls, ls);
        const shell::Rect kb{x + col_w - 150 * k, y, 150 * k, rh};
        DRAWN.slot().key_buttons.push_back(kb);
        if (key_button(kb, i, 14 * k * size, std::nullopt)) f.clicked_key = true;
    }
    const float ly = c.y + 16 * k + 9 * (28 * size + 4) * k + 18 * k;
    const std::string line = translated(HELP_LINE);
    widgets::text(line, LABEL, c.x + 20 * k, ly, widgets::fit_size(line, c.w - 40 * k, 12 * k * size));
    const float bh = 30 * size * k, by = c.y + c.h - 14 * k - bh;
    DRAWN.slot().defaults = {c.x + 20 * k, by, 150 * k, bh};
    DRAWN.slot().ok = {c.x + c.w - 120 * k, by, 96 * k, bh};
    f.defaults = settings_button(DRAWN.slot().defaults, translated("Defaults"));
    f.ok = settings_button(DRAWN.slot().ok, own("Buttons", "Ok", "OK"));
    return f;
}

KeysFrame phone_keys(bool in_game, bool& closed) {
    KeysFrame f;
    const float k = display::DP;
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    const float w = sw - 16 * k;
    const float col_w = (w - 4 * k - 20 * k - 28 * k - 12 * k) / 2;
    const float label_w = col_w - 52 * k - 8 * k;
    float row_h = 44 * ts * k;
    std::vector<std::vector<std::string>> labels;
    for (auto l : ACTION_LABELS) {
        labels.push_back(widgets::wrap(translated(l), std::max(label_w, 1.0f), 14 * k));
        row_h = std::max(row_h, float(labels.back().size()) * 1.15f * 14 * k);
    }
    const float pitch = row_h + 4 * k;
    const auto help = widgets::wrap(translated(HELP_LINE), std::max(w - 24 * k, 1.0f), 14 * k);
    float height = 9 * pitch + 19 * k * float(std::max<size_t>(help.size(), 1)) + 44 * ts * k + 84 * k;
    const float bottom = in_game ? sh - std::round(80 * chrome::bar_k()) : window_layout::title_bottom();
    const float space = bottom - 8 * k - display::safe_area().top;
    const float top = 8 * k + display::safe_area().top + std::max((space - height) / 2, 0.0f);
    height = std::min(height, std::max(space, 200 * k));
    const game_look::WindowOut win = game_look::window_styled({8 * k, top, w, height}, translated("Keys"), 0, true);
    closed = win.closed;
    const shell::Rect c = win.content;
    const float list_h = std::max(c.h - 44 * ts * k - 24 * k - 19 * k * float(help.size()), 40 * k);
    const shell::Rect view{c.x, c.y, c.w, list_h};
    const float overflow = std::max(9 * pitch + 8 * k - list_h, 0.0f);
    float& scroll = KEYS_SCROLL.slot();
    if (overflow > 0) {
        widgets::swipe_rows(view, 40 * k);
        const mapped::Point p = frame_input::pointer();
        if (p.x >= view.x && p.x <= view.x + view.w && p.y >= view.y && p.y <= view.y + view.h)
            scroll -= widgets::wheel() * 40 * k;
    }
    scroll = std::clamp(scroll, 0.0f, overflow);
    {
        widgets::Clip clip(view);
        for (int i = 0; i < keymap::ACTIONS; ++i) {
            const float x = c.x + 10 * k + float(i / 9) * (col_w + 12 * k);
            const float y = c.y + 8 * k + float(i % 9) * pitch - scroll;
            const auto& lines = labels[size_t(i)];
            const float ls = 14 * k, sp = 1.15f * ls;
            float ly = y + row_h / 2 - (float(lines.size()) - 1) * sp / 2 + 0.36f * ls;
            for (const auto& line : lines) {
                widgets::text(line, LABEL, x, ly, lines.size() == 1 ? widgets::fit_size(line, label_w, ls) : ls);
                ly += sp;
            }
            if (key_button({x + col_w - 52 * k, y, 52 * k, row_h}, i, 13 * k, view)) f.clicked_key = true;
        }
    }
    float hy = c.y + list_h + 14 * k;
    for (const auto& line : help) {
        widgets::text(line, LABEL, c.x + 12 * k, hy, 14 * k);
        hy += 19 * k;
    }
    const float bh = 44 * ts * k, by = c.y + c.h - 8 * k - bh;
    const shell::Rect ok{c.x + c.w - 10 * k - 120 * k, by, 120 * k, bh};
    f.defaults =
        settings_button({c.x + 10 * k, by, std::max(ok.x - 10 * k - (c.x + 10 * k), 0.0f), bh}, translated("Defaults"));
    f.ok = settings_button(ok, own("Buttons", "Ok", "OK"));
    return f;
}

}  // namespace

void open_keys() {
    GROUP.slot() = Group::Other;
    ADV_SCROLL.slot() = ADV_BOTTOM.slot() = 0;
    KEYS_OPEN.slot() = true;
    KEYS_FROM_HELP.slot() = false;
}

void open_keys_from_help() {
    open_keys();
    KEYS_FROM_HELP.slot() = true;
}

void take_new_key(settings::Settings& s, bool clicked_this_frame) {
    if (keymap::LISTENING.slot() >= keymap::NONE) return;
    if (!clicked_this_frame) {
        if (widgets::BLOCKED.slot() || frame_input::SWALLOWED.slot()) {
            // Only the Escape of a free frame cancels; keys still bind.
            if (!frame_input::is_key_pressed(uint16_t(shell::Key::Escape))) keymap::take_new_key(s.keys);
        } else {
            keymap::take_new_key(s.keys);
        }
    }
    if (keymap::LISTENING.slot() < keymap::NONE) frame_input::SWALLOWED.slot() = true;
}

float keys_window_height(float size, float k, float screen_h) {
    const float h = 282 * size + 138;
    if (!(screen_h > 0) || !(k > 0)) return 420;
    const auto fit = [&](float height) { return std::min(k, screen_h / height); };
    return fit(h) < 0.999f * fit(420) ? 420.0f : h;
}

bool keys_window(settings::Settings& s, bool in_game) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    if (!(sc.w > 0 && sc.h > 0 && std::isfinite(k) && k > 0)) return false;
    const bool was_listening = keymap::LISTENING.slot() < keymap::NONE;
    bool closed = false;
    KeysFrame f;
    DRAWN.slot().key_buttons.clear();
    if (phone_now()) {
        const float saved = display::WINDOW_K;
        display::WINDOW_K = display::DP;
        f = qm_font::with_legacy_metrics([&] { return phone_keys(in_game, closed); });
        display::WINDOW_K = saved;
    } else {
        f = desktop_keys(std::max(display::TEXT_SIZE, 1.0f), k, closed);
    }
    take_new_key(s, f.clicked_key);
    if (f.defaults) defaults(s);
    const bool esc = !was_listening && !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() &&
                     frame_input::is_key_pressed(uint16_t(shell::Key::Escape));
    if (was_listening && keymap::LISTENING.slot() >= keymap::NONE) frame_input::SWALLOWED.slot() = true;
    if (f.ok || closed || esc) return close_keys(s);
    return false;
}

}  // namespace ui::main_menu
