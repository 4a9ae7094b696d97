#include "ui/screens/hotkeys/help_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/hotkeys/rows.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::hotkeys {

namespace {

constexpr shell::Color HEADING{0.95f, 0.78f, 0.3f, 1};
constexpr shell::Color KEYS_COLOUR{0.95f, 0.86f, 0.6f, 1};

bool inside(shell::Rect r, mapped::Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// A tile's description in at most `max_lines` lines, shrunk 5 % at a time
// down to 60 %, then on one line.
struct Fitted {
    std::vector<std::string> lines;
    float size = 0;
};
Fitted fit_tile(std::string_view text, float width, float size, size_t max_lines) {
    for (int step = 0; step <= 8; ++step) {
        const float s = size * (1 - 0.05f * float(step));
        auto lines = widgets::wrap_cached(text, width, s);
        if (lines.size() <= max_lines) return {std::move(lines), s};
    }
    return {{std::string(text)}, size * 0.6f};
}

// Restores the window scale a phone held upright borrows.
struct WindowScale {
    float saved = display::WINDOW_K;
    ~WindowScale() { display::WINDOW_K = saved; }
};

}  // namespace

bool help_overlay(uint8_t context, uint64_t flags, bool fresh, bool bench_running) {
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    if (!(sw > 0 && sh > 0)) return fresh ? false : widgets::esc_pressed();
    chrome::fill({0, 0, sw, sh}, {0, 0, 0, 0.45f});

    WindowScale window_scale;
    const bool phone = display::DP > 0;
    const bool upright = phone && sh > sw;
    if (upright) display::WINDOW_K = display::DP;
    const float k = chrome::k();
    float t = k;
    if (upright) t = 0.875f * k * display::TEXT_SIZE;
    else if (phone) {
        t = text_size::text_for(k, 480, 211);
        if (display::TEXT_SIZE != 1) t = std::round(t * display::TEXT_SIZE * 4) / 4;
    }

    const int cols = sw < std::max(sh, 760.0f) ? 2 : 3;
    const float win_w = cols == 2 ? sw - 16 : std::min(880 * k, sw - 40);
    const float margin = 14 * k, gap = 8 * k;
    const float tile_w = (win_w - 42 * k - gap * float(cols - 1)) / float(cols);
    const size_t max_lines = upright ? 4 : phone ? 3 : 2;

    // The tiles, split into the groups a phone folds.
    const auto all = tiles(context);
    std::vector<const Tile*> first, second;
    for (const Tile& tl : all) (phone && secondary(context, tl) ? second : first).push_back(&tl);
    std::vector<Fitted> fitted;
    size_t most = 1;
    // Phones lay the tiles out with the source fonts' native metrics off.
    qm_font::legacy_metrics_if(phone, [&] {
        for (const Tile& tl : all) {
            fitted.push_back(fit_tile(i18n::tr(tl.description), std::max(tile_w - 16 * k, 1.0f), 14 * t, max_lines));
            most = std::max(most, std::min(fitted.back().lines.size(), max_lines));
        }
    });
    // A desktop tile grows with its longest label, so a second line keeps
    // clear of the key below it.
    const float tile_h = phone ? std::max(21 * float(most) * t + 33 * t, 60 * k)
                               : std::max({60 * k, 40.0f, 20 * k + 14 * t * (1.3f + 1.2f * float(most - 1)) + 12 * t});
    const auto grid_h = [&](size_t n) {
        const size_t rows = (n + size_t(cols) - 1) / size_t(cols);
        return rows ? float(rows) * tile_h + float(rows - 1) * gap : 0.0f;
    };
    const bool show_second = !second.empty() && SECONDARY_OPEN.slot();
    const auto text_list = text_rows(context);
    const float row_h = upright ? 42 * t : 24 * t;
    const float line_h = 24 * t;
    const float toggle_h = second.empty() ? 0 : 34 * k + gap;
    const float bottom_h = context == 2 ? std::max(34 * k * std::max(display::TEXT_SIZE, 1.0f), (upright ? 44 : 40) * k)
                                        : line_h;
    const float content_h = line_h * 2 + gap + grid_h(first.size()) + gap + toggle_h +
                            (show_second ? grid_h(second.size()) + gap : 0) + line_h + float(text_list.size()) * row_h +
                            gap + bottom_h;

    // The window fits the content, at most the screen less 16 (and on a
    // phone held upright, the top inset and the bottom bar in play).
    float room = sh - 16;
    if (upright && context < 11 && ((0x7DCu >> context) & 1u)) room -= display::safe_area().top + 80 * k;
    const float title_h = 44 * k, foot_h = line_h + 8 * k;
    const float win_h = std::min(title_h + margin + content_h + foot_h + margin, room);
    const shell::Rect win{std::round((sw - win_w) / 2), std::round((sh - win_h) / 2), win_w, win_h};
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Keys"), 0, true);
    const shell::Rect c = out.content;
    const shell::Rect view{c.x + margin, c.y + margin / 2, c.w - 2 * margin, std::max(c.h - margin / 2 - foot_h, 1.0f)};

    // Scrolling: the wheel and swipes over the list, a bar at the right.
    float& scroll = SCROLL.slot();
    const float overflow = std::max(content_h - view.h, 0.0f);
    const float step = 40 * k;
    const shell::Rect bar{view.x + view.w - 16 * k, view.y, 16 * k, view.h};
    const mapped::Point p = frame_input::pointer();
    if (overflow > 0) {
        widgets::swipe_rows(view, step);
        if (inside(view, p)) scroll -= widgets::wheel() * step;
        scroll = std::clamp(scroll, 0.0f, overflow);
        size_t at = size_t(std::lround(scroll / step));
        const size_t total = size_t(std::ceil(content_h / step)), visible = size_t(std::max(view.h / step, 1.0f));
        if (widgets::scrollbar(bar, at, visible, total)) scroll = std::clamp(float(at) * step, 0.0f, overflow);
    }
    scroll = std::clamp(scroll, 0.0f, overflow);

    DRAWN_TILES.slot().clear();
    bool kept = overflow > 0 && inside(bar, p);  // a press here does not close
    std::optional<uint16_t> tapped;
    bool toggled = false, change = false;
    const float grid_x = view.x + (view.w - (tile_w * float(cols) + gap * float(cols - 1))) / 2;
    {
        widgets::Clip clip(view);
        float y = view.y - scroll;
        widgets::text_fit(i18n::tr(place_name(context)), HEADING, view.x, y + 0.8f * line_h, view.w, 18 * t);
        y += line_h;
        // A desktop's window (density 1, wider than tall) is clicked; a
        // phone's is tapped.
        const char* run_it = display::phone_form(display::DP, sw, sh) ? "Tap a button to run its action"
                                                                      : "Click a button to run its action";
        widgets::text_fit(i18n::tr(run_it), widgets::LIGHT, view.x, y + 0.75f * line_h, view.w, 14 * t);
        y += line_h + gap;
        const auto grid = [&](const std::vector<const Tile*>& group) {
            for (size_t i = 0; i < group.size(); ++i) {
                const Tile& tl = *group[i];
                const size_t index = size_t(&tl - all.data());
                const shell::Rect r{grid_x + float(i % size_t(cols)) * (tile_w + gap),
                                    y + float(i / size_t(cols)) * (tile_h + gap), tile_w, tile_h};
                const bool on = tile_enabled(context, tl, flags, bench_running);
                DRAWN_TILES.slot().emplace_back(r, tl.key);
                const uint32_t st = widgets::button_state_in(r, r, on && inside(view, p));
                // HELD_DOWN only draws the pressed look.
                widgets::marble_frame(r, on, (st & widgets::HELD_DOWN) != 0, false);
                const shell::Color colour = on ? widgets::LABEL_ON : widgets::LABEL_OFF;
                const Fitted& f = fitted[index];
                float ly = r.y + 8 * k + f.size;
                for (const auto& line : f.lines) {
                    widgets::text_fit(line, colour, r.x + 8 * k, ly, r.w - 16 * k, f.size);
                    ly += 1.2f * f.size;
                }
                widgets::text_centered(tl.label, on ? KEYS_COLOUR : widgets::LABEL_OFF, r.x + r.w / 2,
                                       r.y + r.h - 8 * k, 15 * t);
                if (inside(r, p) && inside(view, p)) kept = true;
                if ((st & widgets::CLICKED) && !fresh) tapped = tl.key;
            }
            y += grid_h(group.size()) + gap;
        };
        grid(first);
        if (!second.empty()) {
            const shell::Rect tr{grid_x, y, tile_w * float(cols) + gap * float(cols - 1), 34 * k};
            const std::string_view label = SECONDARY_OPEN.slot() ? "Hide the keys that have a button on the screen"
                                                                 : "Show the keys that have a button on the screen";
            widgets::marble_button(tr, i18n::tr(label), true, false);
            if (inside(tr, p) && inside(view, p)) kept = true;
            toggled = (widgets::button_state_in(tr, tr, inside(view, p)) & widgets::CLICKED) && !fresh;
            y += toggle_h;
            if (show_second) grid(second);
        }
        widgets::text_fit(i18n::tr("Other keys and mouse"), HEADING, view.x, y + 0.8f * line_h, view.w, 16 * t);
        y += line_h;
        for (const Row& r : text_list) {
            const std::string keys = fill_keys(i18n::tr(r.keys));
            const std::string desc(i18n::tr(r.description));
            if (upright) {
                widgets::text_fit(keys, KEYS_COLOUR, view.x, y + 17 * t, view.w, 14 * t);
                widgets::text_fit(desc, widgets::LIGHT, view.x, y + 36 * t, view.w, 14 * t);
            } else {
                const float kw = 0.42f * (view.w - 16 * k);
                widgets::text_fit(keys, KEYS_COLOUR, view.x, y + 0.75f * row_h, kw - 8 * k, 14 * t);
                widgets::text_fit(desc, widgets::LIGHT, view.x + kw, y + 0.75f * row_h, view.w - 16 * k - kw, 14 * t);
            }
            y += row_h;
        }
        y += gap;
        if (context == 2) {
            const shell::Rect br{grid_x, y, tile_w * float(cols) + gap * float(cols - 1), bottom_h};
            const uint32_t st = widgets::button_state_in(br, br, inside(view, p));
            // HELD_DOWN only draws the pressed look.
            widgets::marble_button(br, i18n::tr("Change the keys…"), true, (st & widgets::HELD_DOWN) != 0);
            if (inside(br, p) && inside(view, p)) kept = true;
            change = (st & widgets::CLICKED) && !fresh;
        } else {
            widgets::text_fit(i18n::tr("Keys change in: Options → Other → Keys…"), widgets::LABEL_OFF, view.x,
                              y + 0.75f * line_h, view.w, 13 * t);
        }
    }
    widgets::text_centered(i18n::tr("F1, Esc or a click closes this list"), widgets::LABEL_OFF, c.x + c.w / 2,
                           c.y + c.h - margin / 2 - 6 * k, 13 * t);

    // A click anywhere else closes the list as its press ends.
    ClosingPress& closing = CLOSING.slot();
    const widgets::PressFrame press = widgets::follow_press(closing.press, {0, 0, sw, sh}, 0);
    if (press.began) closing.on_control = kept || fresh;
    const bool click_off = press.ended && !closing.on_control;

    bool closed = false;
    if (toggled) SECONDARY_OPEN.slot() = !SECONDARY_OPEN.slot();
    if (change) {
        audio::cue(uint8_t(0));
        main_menu::KEYS_ASKED.slot() = true;
        closed = true;
    } else if (tapped) {
        audio::cue(uint8_t(0));
        frame_input::inject_key(*tapped);
        closed = true;
    } else if (!fresh) {
        closed = out.closed || widgets::esc_pressed() ||
                 frame_input::is_key_pressed(keymap::key_for(keymap::Action::Help)) || click_off;
    }
    if (closed) {
        SCROLL.slot() = 0;
        SECONDARY_OPEN.slot() = false;
        closing = {};
    }
    return closed;
}

}  // namespace ui::hotkeys
