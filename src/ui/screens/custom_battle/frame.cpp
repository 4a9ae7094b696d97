// One frame of the custom battle set-up: the choice lists on the left, the
// two armies, the selected member's items, the formation and AI buttons,
// the battle code row, Back and Fight.
#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/custom/lists.hpp"
#include "game/rules/items/texts.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/custom_battle/lists.hpp"
#include "ui/screens/custom_battle/setup_view.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::custom_battle {

namespace {

using shell::Color;
using shell::Rect;

constexpr Color RED{1.0f, 0.33f, 0.25f, 1};
constexpr Color LABEL{0.93f, 0.9f, 0.82f, 1};

struct ScaleGuard {
    float before = display::WINDOW_K;
    ~ScaleGuard() { display::WINDOW_K = before; }
};

// A small square button of the member rows; true when clicked.
bool small(std::string_view label, bool enabled, Rect r, float k) {
    const uint32_t st = widgets::button_state(r, enabled);
    // HELD_DOWN only draws the pressed look, here and below.
    if (enabled) {
        chrome::fill(r, (st & widgets::HELD_DOWN) ? Color{0.45f, 0.35f, 0.2f, 1} : Color{0.26f, 0.21f, 0.14f, 1});
        chrome::outline(r, 1, {0.65f, 0.62f, 0.55f, 1});
    } else {
        chrome::fill(r, {0.16f, 0.16f, 0.16f, 1});
        chrome::outline(r, 1, {0.3f, 0.3f, 0.3f, 1});
    }
    widgets::text_centered(label, enabled ? LABEL : Color{0.65f, 0.62f, 0.55f, 1}, r.x + r.w / 2, r.y + r.h * 0.72f,
                           whole(14 * k));
    return enabled && (st & widgets::CLICKED);
}

void fitted(std::string_view text, Color c, float x, float y, float width, float size) {
    const float s = std::max({9.0f, widgets::fit_size(text, width, size), 0.7f * size});
    widgets::text(widgets::ellipsize(text, width, s), c, x, y, s);
}

}  // namespace

uint8_t frame(SetupView& v, const rules::content::Content& c, const assets::Assets* art, settings::Settings& settings) {
    main_menu::draw_backdrop(false);
    rules::custom::Setup& setup = v.session.setup;
    setup.fit(c);
    const float t = std::max(display::TEXT_SIZE, 1.0f);
    const float design_h = 600 + 84 * (t - 1);
    const shell::Size sc = widgets::screen_size();
    ScaleGuard guard;
    auto placed = window_layout::portrait_title_now(900, design_h);
    if (!placed.placed) placed = window_layout::sideways_now(900, design_h);
    float k;
    Rect win;
    if (placed.placed) {
        k = placed.k;
        display::WINDOW_K = k;
        win = {placed.x, placed.y, placed.w, placed.h};
    } else {
        // Below the title word and clear of the bottom edge: where the
        // screen is too low for both at the interface scale, the window
        // takes a smaller scale of its own (not under 0.7 of it).
        const float base = chrome::k(), u = chrome::canvas_top();
        const float top = std::max(u + 130 * base, u + 50 * base + 120 * base + 6 * base);
        const float room_h = float(sc.h) - top - 8 * base, room_w = float(sc.w) - 16 * base;
        const float fit = std::min({base, room_h / design_h, room_w / 900});
        if (fit >= 0.7f * base) {
            k = fit;
            if (k < base) display::WINDOW_K = k;
            const float w = 900 * k, h = design_h * k;
            win = {std::round((float(sc.w) - w) / 2), std::round(top), w, h};
        } else {
            k = base;
            const float w = 900 * k, h = design_h * k;
            win = {std::round((float(sc.w) - w) / 2), std::max(0.0f, std::min(u + 130 * k, float(sc.h) - h)), w, h};
        }
    }
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Custom battle"), 0, true);
    const Rect content = out.content;
    const float cl = content.x, ct = content.y, cr = content.x + content.w, cb = content.y + content.h;

    // Typed letters jump in the shown list.
    // Any text field with the focus takes the typed letters and the shortcuts.
    const bool field_focus =
        widgets::FOCUS.with_borrow([](const std::optional<widgets::Focus>& f) { return f.has_value(); });
    std::vector<char32_t> typed;
    if (!field_focus && !widgets::popup_open()) typed = widgets::typed_chars();
    if (widgets::shortcut_held()) typed.clear();

    // The tabs and the list.
    const float x = cl + 10 * k, y0 = ct + 40 * k + 24 * k * t;
    const float tab_w = (270 * k - 6 * k) / 2;
    if (widgets::toggle_button(i18n::tr("Unit types"), v.tab == 0, {x, ct + 8 * k, tab_w, 24 * k * t}))
        audio::cue(0), v.tab = 0;
    if (widgets::toggle_button(i18n::tr("Items"), v.tab == 1, {x + tab_w + 6 * k, ct + 8 * k, tab_w, 24 * k * t}))
        audio::cue(0), v.tab = 1;
    const ListOut lo = v.tab == 0 ? unit_tab(v, c, art, typed, x, y0, k) : item_tab(v, c, art, typed, x, y0, k);

    // The armies.
    const float army_top = y0;
    std::optional<std::pair<uint8_t, size_t>> remove;
    for (uint8_t side = 0; side < 2; ++side) {
        const float left = cl + (side == 0 ? 292 : 594) * k;
        const auto& army = setup.army(team(side));
        const bool edited = v.side == side;
        const std::string head =
            std::string(side == 0 ? i18n::tr("Your army (below)") : i18n::tr("Enemy army (above)")) + ": " +
            std::to_string(army.size()) + "/" + std::to_string(setup.capacity());
        const Rect header{left, ct + 8 * k, 0.55f * 290 * k, 24 * k};
        fitted(head, edited ? GOLD : CREAM, header.x, header.y + 18 * k, header.w, whole(14 * k));
        if (widgets::pointer_in(header.x, header.y, header.w, header.h) && widgets::clicked())
            v.side = side, v.selected.reset();
        const bool ai = setup.ai_played[side];
        if (widgets::button(played_by_label(v, side), true,
                            {left + 0.57f * 290 * k, ct + 6 * k, 0.43f * 290 * k, 26 * k * t}))
            setup.ai_played[side] = !ai;
        const Rect abox{left, army_top, 290 * k, 312 * k};
        box(abox);
        if (edited) game_look::glow_frame(abox, GOLD, false);
        for (size_t i = 0; i < army.size(); ++i) {
            const rules::custom::Pick& p = army[i];
            const Rect row{left + 2 * k, army_top + k + 26 * k * float(i), 286 * k, 24 * k};
            // The row's buttons grow for a finger inside it only.
            widgets::note_window(row);
            const uint32_t st = widgets::button_state(row, true);
            if (edited && v.selected == i) chrome::fill(row, {0.12f, 0.2f, 0.62f, 0.75f});
            else if (st & widgets::HELD_DOWN) chrome::fill(row, {1.0f, 0.85f, 0.5f, 0.12f});  // drawn only
            else if (st & widgets::HOVERED) chrome::fill(row, {1.0f, 0.85f, 0.5f, 0.06f});
            if (art) art->draw_portrait(p.unit, side, {left + 4 * k, row.y + k, 22 * k, 22 * k});
            std::string name = c.try_unit(p.unit) ? std::string(c.unit(p.unit).name) : std::string("?");
            if (!p.items.empty()) name += " +" + std::to_string(p.items.size());
            const float base = row.y + 0.7f * 24 * k;
            fitted(name, CREAM, left + 32 * k, base, 142 * k, whole(14 * k));
            fitted(i18n::fill(i18n::tr("Lv {level}"), {{"level", p.level}}), GOLD, left + 201 * k, base, 40 * k,
                   whole(12 * k));
            bool button_hit = false;
            const Rect minus{left + 178 * k, row.y + 2 * k, 20 * k, 20 * k};
            const Rect plus{left + 240 * k, row.y + 2 * k, 20 * k, 20 * k};
            const Rect cross{left + 264 * k, row.y + 2 * k, 20 * k, 20 * k};
            for (const Rect& b : {minus, plus, cross}) button_hit |= widgets::pointer_in(b.x, b.y, b.w, b.h);
            if (small("-", p.level > rules::custom::MIN_LEVEL, minus, k)) setup.set_level(team(side), i, p.level - 1);
            if (small("+", p.level < rules::custom::MAX_LEVEL, plus, k)) setup.set_level(team(side), i, p.level + 1);
            if (small("×", true, cross, k)) remove = {side, i};
            if (!button_hit && (st & widgets::CLICKED)) {
                v.side = side;
                v.selected = i;
                v.tab = 1;
                v.item_list.marked.reset();
            }
        }
    }
    if (remove) {
        remove_member(v, remove->first, remove->second);
        audio::cue(0);
    }

    // The selected member's items.
    const float y1 = army_top + 312 * k + 28 * k;
    const float ix = cl + 292 * k;
    const auto& edited_army = setup.army(team(v.side));
    if (v.selected && *v.selected < edited_army.size()) {
        const rules::custom::Pick& p = edited_army[*v.selected];
        const std::string uname = c.try_unit(p.unit) ? std::string(c.unit(p.unit).name) : std::string("?");
        fitted(i18n::fill(i18n::tr("Items of «{name}» (a click takes one off):"), {{"name", uname}}), GOLD, ix,
               y1 + 14 * k, 592 * k, whole(14 * k));
        float chip_x = ix;
        std::optional<size_t> take_off;
        for (size_t i = 0; i < p.items.size(); ++i) {
            const auto* item = c.try_item(p.items[i]);
            const std::string label = item ? std::string(item->name) : std::string("?");
            const float w = std::min(widgets::measure(label, whole(12 * k)).width + 14 * k, 160 * k);
            const Rect chip{chip_x, y1 + 20 * k, w, 22 * k};
            const uint32_t st = widgets::button_state(chip, true);
            // HELD_DOWN only draws the pressed look.
            chrome::fill(chip,
                         (st & widgets::HELD_DOWN) ? Color{0.45f, 0.35f, 0.2f, 1} : Color{0.26f, 0.21f, 0.14f, 1});
            chrome::outline(chip, 1, {0.65f, 0.62f, 0.55f, 1});
            widgets::text(widgets::ellipsize(label, w - 14 * k, whole(12 * k)), LABEL, chip.x + 7 * k, chip.y + 16 * k,
                          whole(12 * k));
            if (st & widgets::CLICKED) take_off = i;
            chip_x += w + 4 * k;
        }
        if (p.items.empty())
            widgets::text(i18n::tr("none"), CREAM, ix, y1 + 36 * k, whole(12 * k)), chip_x = ix + 40 * k;
        if (v.tab == 0 && ix + 592 * k - chip_x >= 200 * k)
            fitted(i18n::tr("More in the «Items» tab on the left."), CREAM, chip_x + 8 * k, y1 + 36 * k,
                   ix + 592 * k - chip_x - 8 * k, whole(12 * k));
        if (take_off) setup.take_off(team(v.side), *v.selected, *take_off), audio::cue(0);
    } else {
        v.selected.reset();
        widgets::text(i18n::tr("Pick a unit of an army to give it items."), CREAM, ix, y1 + 16 * k, whole(14 * k));
    }

    // The bottom rows and the code row.
    const float h = 30 * k * t;
    const float low = cb - 10 * k - h;
    const float code_y = cb - 20 * k - 2 * h;
    const uint8_t ai = ai_level(settings);
    if (widgets::button(setup.wide ? i18n::tr("Formation: wide row (6)") : i18n::tr("Formation: vanilla (4)"), true,
                        {cl + 10 * k, low, 220 * k, h}))
        switch_formation(v, c);
    static constexpr std::string_view AI_NAMES[] = {"Battle AI: normal", "Battle AI: improved", "Battle AI: maximum"};
    if (widgets::button(i18n::tr(AI_NAMES[ai]), true, {cl + 240 * k, low, 200 * k, h})) {
        next_ai(settings);
        (void)settings.save();
    }
    const bool back = widgets::button(i18n::tr("Back"), true, {cr - 310 * k, low, 140 * k, h});
    const bool ready = setup.ready();
    const bool fight = widgets::button(i18n::tr("Fight! (Enter)"), ready, {cr - 160 * k, low, 150 * k, h});
    if (!ready) widgets::text(i18n::tr("Both armies need a unit."), RED, cr - 310 * k, low - 8 * k, whole(12 * k));

    const double now = clock::now();
    const bool shortcuts = !field_focus && !widgets::popup_open() && !widgets::BLOCKED.slot() &&
                           widgets::shortcut_held();
    const bool copy = widgets::button(i18n::tr("Copy the battle code"), true, {cl + 10 * k, code_y, 220 * k, h}) ||
                      (shortcuts && widgets::key(uint16_t(shell::Key::C)));
    const bool paste = widgets::button(i18n::tr("Paste the battle code"), true, {cl + 240 * k, code_y, 200 * k, h}) ||
                       (shortcuts && widgets::key(uint16_t(shell::Key::V)));
    shell::Shell* sh = shell::active();
    if (copy) {
        const std::string code = copy_code(v, c, ai, now);
        if (sh) sh->set_clipboard(code);
    }
    if (paste) {
        paste_code(v, c, settings, sh ? sh->clipboard() : std::string(), now);
        (void)settings.save();
    }
    if (notice_shown(v, now)) {
        const float nx = cl + 450 * k, nw = cr - 10 * k - nx;
        const auto lines = widgets::wrap_cached(v.notice->text, nw, whole(12 * k));
        const Color col = v.notice->is_error ? RED : CREAM;
        if (!lines.empty()) widgets::shadow_text(lines[0], col, nx, code_y + 9 * k, whole(12 * k));
        if (lines.size() > 1 && setup.ready()) widgets::shadow_text(lines[1], col, nx, code_y + 22 * k, whole(12 * k));
    }

    const bool enter = widgets::enter_pressed();
    const bool esc = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed();
    return result_of(fight, ready, enter, lo.used_keys, back || out.closed, esc);
}

}  // namespace ui::custom_battle
