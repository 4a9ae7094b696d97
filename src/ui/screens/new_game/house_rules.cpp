#include "ui/screens/new_game/house_rules.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/new_game/cards.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::new_game {

namespace {

using rules::content::ExperimentalRules;
using RuleGroup = rules::content::Group;
using rules::content::Preset;
using rules::content::SWITCHES;

constexpr shell::Color CREAM{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color GOLD{1.0f, 0.82f, 0.42f, 1};

size_t count_of(RuleGroup g) {
    return size_t(std::count_if(SWITCHES.begin(), SWITCHES.end(), [g](const auto& s) { return s.group == g; }));
}

size_t measured_lines(const std::string& text, float width, float size, void*) {
    return std::max<size_t>(wrap_lines(text, width, size).size(), 1);
}

}  // namespace

std::string preset_text(const ExperimentalRules& r) {
    switch (r.preset()) {
        case Preset::Source: return std::string(i18n::tr("Rules QM: no fix is on; the rules are the original's."));
        case Preset::Morvek: return std::string(i18n::tr("Morvek's rules: every fix is on. Cheats are separate."));
        default:
            return std::string(
                i18n::tr("Mixed: some fixes are on and some are off. Pick QM or Morvek's rules to set them all."));
    }
}

std::vector<std::string> rule_notes(const ExperimentalRules& r) {
    std::vector<std::string> n;
    const auto add = [&](bool on, std::string_view text) {
        if (on) n.emplace_back(i18n::tr(text));
    };
    add(!r.six_cells, "Four equipment slots. Duplicate abilities do not stack.");
    add(r.six_cells, "Six equipment slots. Duplicate abilities do not stack.");
    add(r.unlimited_items, "Any wearable item on any living fighter.");
    add(r.free_units, "Units of the hero's army ask no daily wages.");
    add(r.undying_units, "Dead units of the hero's army come back with 1 HP after a battle.");
    add(r.auto_promotion, "Units promote on their own to a random option of their upgrade tree.");
    add(r.fast_ai, "Armies think faster on big maps. They move a little differently from the original.");
    add(true, "Applies to all armies; saved with this playthrough.");
    add(true, "The potion limit resets after a battle.");
    return n;
}

RulesLayout rules_layout(float sw, float sh, float k, float dp, float ts, bool upright, const ExperimentalRules& r,
                         LinesOf lines, void* ctx) {
    const float s = std::max(0.05f, std::min({k, (sw - 12) / 550, (sh - 12) / 410}));
    RulesLayout out;
    out.unit = s * ts;
    const float u = out.unit;
    const float g = dp > 0 ? std::max(dp, s) : s;
    const float note_size = 14 * ts * g, step = 21 * ts * g, label = 16 * g;
    const float bar = 14 * u;
    const std::vector<std::string> notes = rule_notes(r);
    const auto height_for = [&](size_t columns, float width) {
        const float inner = width - 40 * u - bar;
        const float col = (inner - float(columns - 1) * 20 * u) / float(columns);
        float row = std::max(28 * u, dp > 0 ? 40 * dp : 0.0f);
        for (const auto& sw_ : SWITCHES)
            if (lines(std::string(i18n::tr(sw_.title)), col - 30 * u, label, ctx) > 1)
                row = std::max(row, 2 * label * 1.2f + 6 * u);
        float h = 40 * u + row + 10 * u;  // title, presets
        h += float(lines(preset_text(r), inner, note_size, ctx)) * step + 10 * u;
        for (RuleGroup grp : {RuleGroup::Fix, RuleGroup::Cheat}) {
            const size_t rows = (count_of(grp) + columns - 1) / columns;
            h += 24 * u + float(rows) * row;
        }
        for (const auto& n : notes) h += float(lines(n, inner, note_size, ctx)) * step;
        h += 20 * u + row + 16 * u;  // OK
        return std::pair{h, row};
    };
    if (upright) {
        out.columns = 1;
        out.width = sw - 24 * u;
        std::tie(out.height, out.row) = height_for(1, out.width);
        out.height = std::min(out.height, sh - 12);
        return out;
    }
    const float widths[3] = {std::min(550 * s, sw - 12), std::min(1100 * s, sw - 12), std::min(1500 * s, sw - 12)};
    for (size_t c = 1; c <= 3; ++c) {
        const auto [h, row] = height_for(c, widths[c - 1]);
        out.columns = c, out.width = widths[c - 1], out.height = h, out.row = row;
        if (h <= sh - 12) return out;
    }
    out.height = std::min(out.height, sh - 12);
    return out;
}

bool experimental_menu() {
    main_menu::draw_backdrop(false);
    ExperimentalRules& r = EXPERIMENTAL.slot().emplace(EXPERIMENTAL.slot().value_or(ExperimentalRules{}));
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h), ts = std::max(display::TEXT_SIZE, 1.0f);
    const bool upright = display::DP > 0 && sw < sh;
    const RulesLayout L = rules_layout(sw, sh, chrome::k(), display::DP, ts, upright, r, measured_lines, nullptr);
    const float u = L.unit;
    const shell::Rect win{std::round((sw - L.width) / 2), std::round((sh - L.height) / 2), L.width, L.height};
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Experimental scenario rules"), 0, true);
    const float left = win.x + 20 * u, inner = win.w - 40 * u - 14 * u;
    const float note_size = 14 * ts * u, step = 21 * ts * u, label = 16 * u;

    const std::vector<std::string> notes = rule_notes(r);
    float notes_h = 0;
    std::vector<std::vector<std::string>> wrapped;
    for (const auto& n : notes) {
        wrapped.push_back(wrap_lines(n, inner, note_size));
        notes_h += float(wrapped.back().size()) * step;
    }
    const float ok_h = L.row;
    const float list_top = win.y + 40 * u;
    const float list_bottom = win.y + win.h - 16 * u - ok_h - 10 * u - notes_h;
    const float visible = std::max(0.0f, list_bottom - list_top);
    float& scroll = RULES_SCROLL.slot();

    // The scrolled list: presets, preset text, groups.
    float y = list_top - scroll;
    {
        widgets::Clip clip({win.x, list_top, win.w, visible});
        const float half = (inner - 10 * u) / 2;
        const Preset p = r.preset();
        for (int i = 0; i < 2; ++i) {
            const shell::Rect b{left + float(i) * (half + 10 * u), y, half, L.row};
            const bool current = (i == 0 && p == Preset::Source) || (i == 1 && p == Preset::Morvek);
            const uint32_t st = widgets::button_state(b, true);
            // HELD_DOWN only draws the pressed look.
            widgets::marble_frame(b, true, current || (st & widgets::HELD_DOWN), false);
            widgets::text_centered(i == 0 ? i18n::tr("Rules QM") : i18n::tr("Morvek's rules"), {1.0f, 0.98f, 0.94f, 1},
                                   b.x + b.w / 2, b.y + b.h / 2 + 0.36f * 15 * u, 15 * u);
            if (current) chrome::outline(b, 3 * u, GOLD);
            if ((st & widgets::CLICKED) && b.y >= list_top - 1 && b.y + b.h <= list_bottom + 1) {
                audio::cue(0);
                r.set_fixes(i == 1);
            }
        }
        y += L.row + 10 * u;
        for (const auto& line : wrap_lines(preset_text(r), inner, note_size)) {
            widgets::text(line, CREAM, left, y + note_size, note_size);
            y += step;
        }
        y += 10 * u;
        const float col = (inner - float(L.columns - 1) * 20 * u) / float(L.columns);
        for (RuleGroup grp : {RuleGroup::Fix, RuleGroup::Cheat}) {
            widgets::text(grp == RuleGroup::Fix ? i18n::tr("Fixes") : i18n::tr("Cheats"), GOLD, left, y + 18 * u,
                          17 * u);
            y += 24 * u;
            const size_t count = count_of(grp);
            const size_t rows = (count + L.columns - 1) / L.columns;
            size_t index = 0;
            for (const auto& s : SWITCHES) {
                if (s.group != grp) continue;
                const size_t c = index / rows, rw = index % rows;
                ++index;
                const shell::Rect row{left + float(c) * (col + 20 * u), y + float(rw) * L.row, col, L.row};
                const shell::Rect box{row.x, row.y + (row.h - 20 * u) / 2, 20 * u, 20 * u};
                chrome::fill(box, {0.1f, 0.1f, 0.1f, 0.6f});
                chrome::silver_frame(box, std::max(1.0f, u));
                if (s.get(r)) {
                    widgets::line(box.x + 4 * u, box.y + 10 * u, box.x + 8 * u, box.y + 15 * u, 2 * u, GOLD);
                    widgets::line(box.x + 8 * u, box.y + 15 * u, box.x + 17 * u, box.y + 5 * u, 2 * u, GOLD);
                }
                const auto lines = wrap_lines(i18n::tr(s.title), col - 30 * u, label);
                const float lh = label * 1.2f;
                float ly = row.y + (row.h - lh * float(lines.size())) / 2 + label;
                for (const auto& l : lines) {
                    widgets::text(l, CREAM, row.x + 30 * u, ly, label);
                    ly += lh;
                }
                const bool inside = row.y >= list_top - 1 && row.y + row.h <= list_bottom + 1;
                if (inside && (widgets::button_state(row, true) & widgets::CLICKED)) {
                    audio::cue(0);
                    s.set(r, !s.get(r));
                }
            }
            y += float(rows) * L.row;
        }
    }
    const float content = y + scroll - list_top;
    const float most = std::max(0.0f, content - visible);
    if (widgets::pointer_in(win.x, list_top, win.w, visible) && !widgets::BLOCKED.slot())
        scroll -= widgets::wheel() * 30;
    scroll = hub_view::drag_frame(RULES_DRAG.slot(), {win.x, list_top, win.w, visible}, std::clamp(scroll, 0.0f, most),
                                  1, most, DRAG_START * u)
                 .value;
    if (most > 0) {
        size_t first = size_t(scroll / (40 * u));
        const size_t total = size_t(std::ceil(content / (40 * u))), shown = size_t(visible / (40 * u));
        if (widgets::scrollbar({win.x + win.w - 20 * u - 14 * u, list_top, 14 * u, visible}, first, shown, total))
            scroll = std::clamp(float(first) * 40 * u, 0.0f, most);
    }

    float ny = list_bottom + 4 * u;
    for (const auto& lines : wrapped)
        for (const auto& l : lines) {
            widgets::text(l, CREAM, left, ny + note_size, note_size);
            ny += step;
        }
    const float ok_w = upright ? std::max(100 * u, 120 * display::DP) : 100 * u;
    const bool ok =
        widgets::button(i18n::tr("OK"), true, {win.x + (win.w - ok_w) / 2, win.y + win.h - 16 * u - ok_h, ok_w, ok_h});
    const bool esc = !frame_input::SWALLOWED.slot() && widgets::esc_pressed();
    if (ok || out.closed || widgets::enter_pressed() || esc) {
        RULES_OPEN.slot() = false;
        RULES_DRAG.slot() = {};
        keep_rules(r);
        return true;
    }
    return false;
}

}  // namespace ui::new_game
