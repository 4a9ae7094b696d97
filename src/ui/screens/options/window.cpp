#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/depth/depth.hpp"
#include "core/i18n/tr.hpp"
#include "services/remote_config/cloud.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/screens/main_menu/window.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/phone.hpp"
#include "ui/screens/options/row_widgets.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::main_menu {

namespace {

struct WrapKey {
    std::string label;
    float width, size;
    // The Font row switches the font while the window is open.
    widgets::MeasureLook look;
    bool operator==(const WrapKey&) const = default;
};
struct WrapHash {
    size_t operator()(const WrapKey& k) const {
        return std::hash<std::string>()(k.label) ^ (std::hash<float>()(k.width) * 31) ^
               (std::hash<float>()(k.size) * 131);
    }
};
// Every row wraps its label every frame; a page holds a few dozen, so a
// bounded map keyed by the exact text and measure serves them all.
struct Wrapped {
    std::vector<std::string> lines;
    float widest = 0;
};
inline constinit local::Local<std::unordered_map<WrapKey, Wrapped, WrapHash>> LABEL_WRAPS{
    [] { return std::unordered_map<WrapKey, Wrapped, WrapHash>(); }};
constexpr size_t LABEL_WRAP_LIMIT = 512;

bool inside(shell::Rect r, mapped::Point p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Sets the window factor for one frame and puts the old one back.
struct WindowFactor {
    float old = display::WINDOW_K;
    bool set = false;
    void to(float k) {
        display::WINDOW_K = k;
        set = true;
    }
    ~WindowFactor() {
        if (set) display::WINDOW_K = old;
    }
};

}  // namespace

namespace {
const Wrapped& wrapped(std::string_view label, float width, float size) {
    auto& cache = LABEL_WRAPS.slot();
    WrapKey key{std::string(label), width, size, widgets::MeasureLook::now()};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= LABEL_WRAP_LIMIT) cache.clear();
    Wrapped w{widgets::wrap(label, width, size), 0};
    for (const auto& line : w.lines) w.widest = std::max(w.widest, widgets::measure(line, size).width);
    return cache.emplace(std::move(key), std::move(w)).first->second;
}
}  // namespace

const std::vector<std::string>& wrap_label(std::string_view label, float width, float size) {
    return wrapped(label, width, size).lines;
}

float widest_label_line(std::string_view label, float width, float size) { return wrapped(label, width, size).widest; }

void clear_label_wraps() { LABEL_WRAPS.slot().clear(); }

bool phone_now() {
    const shell::Size sc = widgets::screen_size();
    return display::phone_form(display::DP, float(sc.w), float(sc.h));
}

RowLayout desktop_rows(float k, float size) { return {false, k, 28 * size * k, 8 * k, 14 * k, 17 * k, 170 * k}; }
RowLayout phone_rows(float k) { return {true, k, 44 * k, 8 * k, 14 * k, 18 * k, 120 * k}; }

DesktopWindow desktop_window(float size, float k, float available_h) {
    DesktopWindow d;
    d.h = 32 * size + 484;
    if (size > 1 && (d.h + 30) * k > available_h && available_h > 0) d.window_k = available_h / (d.h + 30);
    return d;
}

Outcome outcome_of(const FrameInput& in) {
    if (in.tab_switched) return Outcome::Stay;
    if (in.apply || in.enter) return Outcome::Keep;
    if (in.cancel || in.closed || in.escape) return Outcome::PutBack;
    return Outcome::Stay;
}

void snapshot_if_new(const settings::Settings& s) {
    OPENED_WITH.with_borrow_mut([&](std::optional<settings::Settings>& o) {
        if (!o) o = s, OPENED_LANGUAGE.slot() = language::data_prefix();
    });
}

// The language chosen when the window opened, stored again when it changed.
void put_language_back(const std::optional<std::string>& prefix) {
    if (language::data_prefix() == prefix) return;
    const std::vector<language::Choice> list = language::choices();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].prefix == prefix) return language::choose(i);
    language::set(prefix);
}

// Any press on the screen, followed to its release (a click that may close
// the pinned help).
static constinit local::Local<widgets::Press> HELP_PRESS{[] { return widgets::Press(); }};

void close_window(settings::Settings& s, bool put_back) {
    GROUP.slot().reset();
    ADV_SCROLL.slot() = ADV_BOTTOM.slot() = TAB_SCROLL.slot() = 0;
    HELP_PINNED.slot().reset();
    HELP_PRESS.slot() = {};
    std::optional<settings::Settings> snap;
    OPENED_WITH.with_borrow_mut([&](std::optional<settings::Settings>& o) { snap = std::exchange(o, std::nullopt); });
    const std::optional<std::optional<std::string>> language = std::exchange(OPENED_LANGUAGE.slot(), std::nullopt);
    if (!put_back || !snap) return;
    if (language) put_language_back(*language);
    // The minimap corner is moved on the minimap itself, which Cancel does not undo.
    const minimap::Corner corner = s.minimap_corner;
    s = std::move(*snap);
    s.minimap_corner = corner;
    // The live keys follow the restored pairs, not the assignments made since.
    keymap::load_from(s.keys);
    keymap::LISTENING.slot() = keymap::NONE;
}

void open_group(std::optional<Group> g) {
    GROUP.slot() = g;
    ADV_SCROLL.slot() = ADV_BOTTOM.slot() = 0;
}

void close_options_kept() {
    OPENED_WITH.with_borrow_mut([](std::optional<settings::Settings>& o) { o.reset(); });
    GROUP.slot().reset();
    KEYS_OPEN.slot() = KEYS_FROM_HELP.slot() = BACK_TO_HELP.slot() = false;
    HELP_PRESS.slot() = {};
}

void scene_help(std::string_view name) {
    const auto r = row_by_name(name);
    if (!r) return;
    if (const auto t = help_text(*r)) HELP_PINNED.slot() = std::string(*t);
}

shell::Rect pane_begin(shell::Rect pane, float step, float k) {
    const float overflow = std::max(ADV_BOTTOM.slot() - pane.h, 0.0f);
    float scroll = std::clamp(ADV_SCROLL.slot(), 0.0f, overflow);
    if (overflow > 0 && step > 0) {
        widgets::swipe_rows(pane, step);
        if (inside(pane, frame_input::pointer())) scroll = std::clamp(scroll - widgets::wheel() * step, 0.0f, overflow);
        const size_t positions = size_t(std::ceil(overflow / step));
        const size_t view = std::max<size_t>(size_t(pane.h / step), 1);
        size_t first = size_t(std::round(scroll / step));
        const shell::Rect bar{pane.x + pane.w - 24 * k, pane.y, 24 * k, pane.h};
        if (widgets::scrollbar(bar, first, view, positions + view)) scroll = std::min(step * float(first), overflow);
    }
    ADV_SCROLL.slot() = scroll;
    ADV_VIEW.slot() = pane;
    return pane;
}

void group_pane(settings::Settings& s, const RowContext& ctx, Group g, shell::Rect pane, const RowLayout& l,
                float step) {
    pane_begin(pane, step, l.k);
    const float scroll = ADV_SCROLL.slot();
    Cursor c{pane.x + 12 * l.k, pane.y - scroll + 12 * l.k, pane.w - 24 * l.k - 28 * l.k, 0};
    {
        widgets::Clip clip(pane);
        for (Row r : group_rows(g))
            if (shown(r, s, ctx)) draw_row(r, c, l, s, ctx);
    }
    ADV_VIEW.slot().reset();
    ADV_BOTTOM.slot() = c.y - (pane.y - scroll);
}

RowContext row_context(bool wide_default, bool in_game) {
    RowContext c;
    const shell::Size sc = widgets::screen_size();
    c.phone = phone_now();
    c.sideways = c.phone && sc.h <= sc.w;
    c.cloud_allowed = remote_config::cloud_allowed();
    c.wide_row_default = wide_default;
    c.in_game = in_game;
    c.largest_scale = chrome::fit_k();
    c.depth_lacking = depth::unknown() != 0;
    return c;
}

// The help state at the start of a frame: a pinned text closes on Escape or
// on the release of a click begun outside every help button, and that
// frame's keys go nowhere else (the click still reaches what lies under it).
// True when the keys are taken.
bool help_frame_start() {
    const std::vector<shell::Rect> spots = std::exchange(HELP_SPOTS.slot(), {});
    HELP_HOVER.slot().reset();
    // Followed while nothing is pinned too: a press never outlives its release.
    const shell::Size sc = widgets::screen_size();
    const widgets::PressFrame click = widgets::follow_press(HELP_PRESS.slot(), {0, 0, float(sc.w), float(sc.h)}, 0);
    if (!HELP_PINNED.slot()) return false;
    const bool esc = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed();
    bool outside = false;
    if (click.ended) {
        outside = true;
        for (const auto& r : spots)
            if (inside(r, click.start)) outside = false;
    }
    if (!esc && !outside) return false;
    HELP_PINNED.slot().reset();
    return true;
}

static constinit local::Local<bool> KEYS_TAKEN{[] { return false; }};

// This frame's Enter and Escape, unless the help took them or a window over
// the options (the cloud's code window, say) has the keys.
bool enter_now() { return !KEYS_TAKEN.slot() && !widgets::BLOCKED.slot() && widgets::enter_pressed(); }
bool escape_now() { return !KEYS_TAKEN.slot() && widgets::key(uint16_t(shell::Key::Escape)); }

void general_desktop(settings::Settings& s, shell::Rect pane, float k) {
    const std::array<size_t, 2> volumes = {0, 1};
    for (size_t i : volumes) {
        const SliderRow row = slider_row(s, i);
        const shell::Rect box{pane.x + 10 * k, pane.y + 37.5f * k * float(i), 572 * k, 30 * k};
        if (const auto p = option_slider_step(box, row.label, row.position, 15 * k, 0.05f); p && *p != row.position)
            store_volume(s, i == 0, row.position, *p);
    }
    const auto checks = general_checks(s);
    for (size_t i = 0; i < checks.size(); ++i)
        if (draw_check(pane.x + 14 * k, pane.y + (75 + 27 * float(i)) * k, k, checks[i], 26 * k))
            toggle_check(s, checks[i].key, checks[i].checked);
    Cursor c{pane.x + 22 * k, pane.y + (75 + 27 * 5 + 15) * k, 556 * k, 0};
    language_row(c, desktop_rows(k, std::max(display::TEXT_SIZE, 1.0f)));
}

Outcome desktop_frame(settings::Settings& s, const RowContext& ctx, bool in_game) {
    const shell::Size sc = widgets::screen_size();
    const float size = std::max(display::TEXT_SIZE, 1.0f);
    const float bar = in_game ? chrome::bar_height() : 0;
    WindowFactor factor;
    const DesktopWindow d = desktop_window(size, chrome::k(), float(sc.h) - bar);
    if (d.window_k) factor.to(*d.window_k);
    // Over a game the phone rules place the window when they apply (upright,
    // then sideways), at their own scale.
    window_layout::Placement placed;
    if (in_game) {
        placed = window_layout::portrait_game_now(d.w, d.h);
        if (!placed.placed) placed = window_layout::sideways_game_now(d.w, d.h);
        if (placed.placed) factor.to(placed.k);
    }
    const float k = chrome::k();
    const std::string title = own("Options", "Title", "Sound, graphics and gameplay settings");
    bool closed = false;
    shell::Rect content;
    if (in_game) {
        const shell::Rect outer = placed.placed
                                      ? shell::Rect{placed.x, placed.y, placed.w, placed.h}
                                      : shell::Rect{std::round((float(sc.w) - d.w * k) / 2),
                                                    std::round(std::max((float(sc.h) - bar - d.h * k) / 2, 0.0f)),
                                                    d.w * k, d.h * k};
        const game_look::WindowOut out = game_look::window_styled(outer, title, 0, true);
        content = out.content;
        closed = out.closed;
    } else {
        content = window(title, d.w, d.h, closed, false);
    }
    const float left = content.x - 2 * k, top = content.y - std::round(26 * k) - 1;
    const shell::Rect tab_col{left + 12 * k, top + 35 * k, 150 * k, (d.h - 95) * k};
    const shell::Rect pane{left + 172 * k, top + 35 * k, 592 * k, (d.h - 95) * k};
    chrome::steel_outline({tab_col.x - 4 * k, tab_col.y - 4 * k, tab_col.w + 8 * k, tab_col.h + 8 * k}, 0, k, 1);
    chrome::steel_outline(pane, 0, k, 1);
    const size_t n = tabs(ctx.cloud_allowed).size();
    std::vector<shell::Rect> rects;
    for (size_t i = 0; i < n; ++i)
        rects.push_back({tab_col.x, tab_col.y + float(i) * (28 * size + 6) * k, 150 * k, 28 * size * k});
    FrameInput in;
    in.tab_switched = tab_buttons(rects, std::nullopt, 14 * size * k, ctx.cloud_allowed);
    if (!GROUP.slot()) general_desktop(s, pane, k);
    else group_pane(s, ctx, *GROUP.slot(), pane, desktop_rows(k, size), 40 * k);

    float bw = 89 * size * k;
    const float bh = 32 * size * k;
    if (content.w - 28 * k < 2 * bw + 8 * k) bw = std::max((content.w - 28 * k - 8 * k) / 2, 0.0f);
    const float by = top + (d.h - 10 - 32 * size) * k;
    const shell::Rect cancel{content.x + content.w - 14 * k - bw, by, bw, bh};
    const shell::Rect apply{cancel.x - 8 * k - bw, by, bw, bh};
    in.apply = settings_button(apply, own("Buttons", "Apply", "Apply"));
    in.cancel = settings_button(cancel, own("Buttons", "Cancel", "Cancel"));
    DRAWN.slot().tabs = rects;
    DRAWN.slot().apply = apply, DRAWN.slot().cancel = cancel, DRAWN.slot().pane = pane;
    draw_help_pop(false, k);
    in.closed = closed;
    in.enter = enter_now();
    in.escape = escape_now();
    return outcome_of(in);
}

bool options_window(settings::Settings& s, bool wide_default, bool in_game) {
    if (KEYS_OPEN.slot()) return keys_window(s, in_game);
    KEYS_TAKEN.slot() = help_frame_start();
    snapshot_if_new(s);
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    // A minimised window or a broken scale has nothing to lay out this frame.
    if (!(sc.w > 0 && sc.h > 0 && std::isfinite(k) && k > 0)) return false;
    const RowContext ctx = row_context(wide_default, in_game);
    const Outcome o = ctx.phone ? phone_options(s, ctx, in_game) : desktop_frame(s, ctx, in_game);
    if (o == Outcome::Stay) return false;
    close_window(s, o == Outcome::PutBack);
    return true;
}

}  // namespace ui::main_menu
