// The scenario picker: the list of campaigns and scenarios with their marks
// and favourite stars, the selected map's picture and description, the
// show, order, language and mod choices, the house rules, Next and Cancel.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/new_game/cards.hpp"
#include "ui/screens/new_game/house_rules.hpp"
#include "ui/screens/new_game/marks_text.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "ui/screens/new_game/win.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::new_game {

namespace {

using shell::Color;
using shell::Rect;

// A click on a place of the list: a press released on it. The place is hit
// as drawn, not grown for a finger.
bool released_on(Rect r) { return widgets::button_state_in(r, r, true) & widgets::CLICKED; }

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color TUTORIAL_GREEN{155 / 255.f, 1, 155 / 255.f, 1};
constexpr Color CAMPAIGN_YELLOW{1, 1, 155 / 255.f, 1};
constexpr Color ROW_BLUE{90 / 255.f, 231 / 255.f, 1, 1};
constexpr Color BODY{1, 175 / 255.f, 85 / 255.f, 1};
constexpr Color TIP{0.93f, 0.9f, 0.82f, 1};

std::string_view search_trim(std::string_view s) { return search::unicode::trim(s); }

void text_box(Rect r) {
    chrome::surface_alpha(r, 3, 1);
    chrome::text_box_sides(r);
    chrome::text_box_frame(r);
}

void star(float cx, float cy, float r, bool filled, Color c) {
    shell::Vec2 p[10];
    for (int i = 0; i < 10; ++i) {
        const float a = float(-std::numbers::pi / 2 + i * std::numbers::pi / 5);
        const float rr = i % 2 == 0 ? r : r * 0.42f;
        p[i] = {cx + rr * std::cos(a), cy + rr * std::sin(a)};
    }
    for (int i = 0; i < 10; ++i) {
        const shell::Vec2 a = p[i], b = p[(i + 1) % 10];
        if (filled) widgets::triangle({cx, cy}, a, b, c);
        else widgets::line(a.x, a.y, b.x, b.y, 0.18f * r, c);
    }
}

uint8_t icon_of(const ScenarioEntry& e, std::string_view tutorial, bool campaign) {
    if (!tutorial.empty() && list_key(e.map_name, 1, tutorial) == 0) return 5;
    return campaign ? 1 : 3;
}

// What one frame chose.
struct Choice {
    std::optional<size_t> class_for;
    bool leave = false;
};

// Where the picker's pieces stand this frame, in pixels.
struct Places {
    Rect pane, show, order, lang, mod, dots, next, cancel;
    // The phone's card and its two buttons.
    Rect card, back, card_next;
    float row_h = 30, line_h = 18;  // list units
    float field_size = 1;           // the choice fields' text scale
    bool phone = false;
};

// The desktop rows under the panes (also a landscape phone).
Places desktop_places(const Win& w, float ts, float lang_w) {
    const float k = w.k;
    const auto at = [&](float x, float y, float ww, float hh) {
        return Rect{w.rect.x + x * k, w.rect.y + y * k, ww * k, hh * k};
    };
    Places p;
    const float i_y = w.rows_y;
    p.pane = at(4, 31, 278, i_y - 31 - 11);
    p.row_h = 30 * ts, p.line_h = 18 * ts, p.field_size = k;
    p.show = ts <= 1 ? at(12, i_y - 1, 140, 28) : at(12, i_y + 28 * ts + 6, 140 * ts, 28 * ts);
    p.order = {p.show.x + p.show.w + 6 * k, p.show.y, p.show.w, p.show.h};
    p.lang = at(12, ts <= 1 ? i_y + 40 : i_y + 56 * ts + 18, lang_w, 26 * ts);
    p.mod = {p.lang.x + p.lang.w + 8 * k, p.lang.y, w.rect.x + 582 * k - (p.lang.x + p.lang.w + 8 * k), p.lang.h};
    const float bh = 28 * ts;
    p.cancel = at(587 - 95 * ts, i_y, 95 * ts, bh);
    p.next = at(587 - 95 * ts - 7 - 116 * ts, i_y, 116 * ts, bh);
    p.dots = at(587 - 95 * ts - 7 - 116 * ts - 7 - 34 * ts, i_y, 34 * ts, bh);
    return p;
}

// The upright phone: the three choices in one row at the top, the mod
// chooser under them, the list, Next over the bottom row of "..." and
// Cancel; the card takes the list's place with Back and Next at the foot.
Places phone_places(const Win& w, float ts, bool with_mods) {
    const float k = w.k, dp = display::DP;
    Places p;
    p.phone = true;
    p.field_size = dp;
    const float x = w.rect.x + 10 * dp, inner = w.rect.w - 20 * dp;
    const float fw = (inner - 12 * dp) / 3, fh = 42 * dp;
    const float top = w.rect.y + 31 * k + 2 * dp;
    p.show = {x, top, fw, fh};
    p.order = {x + fw + 6 * dp, top, fw, fh};
    p.lang = {x + 2 * (fw + 6 * dp), top, fw, fh};
    float below = top + fh;
    if (with_mods) {
        p.mod = {x, below + 8 * dp, inner, fh};
        below = p.mod.y + fh;
    }
    const float bottom = w.rect.y + w.rect.h - 12 * dp - fh;
    p.dots = {x, bottom, 56 * dp, fh};
    p.cancel = {x + 56 * dp + 8 * dp, bottom, inner - 64 * dp, fh};
    p.next = {x, bottom - 8 * dp - fh, inner, fh};
    p.pane = {x, below + 8 * dp, inner, std::max(p.next.y - 8 * dp - (below + 8 * dp), fh)};
    p.card = {x, below + 8 * dp, inner, std::max(bottom - 8 * dp - (below + 8 * dp), fh)};
    const float half = (inner - 8 * dp) / 2;
    p.back = {x, bottom, half, fh};
    p.card_next = {x + half + 8 * dp, bottom, half, fh};
    p.row_h = 36 * ts * dp / k, p.line_h = 30 * ts * dp / k;
    return p;
}

// The phone's buttons carry labels in display points; the desktop's take the window's.
bool picker_button(std::string_view label, bool enabled, Rect r, bool phone) {
    return phone ? widgets::button_sized(label, enabled, r, 16 * display::DP) : widgets::button(label, enabled, r);
}

}  // namespace

bool russian() { return i18n::lang() == i18n::Lang::Russian; }

std::string install_or(std::string_view section, std::string_view key, std::string_view english) {
    if (russian())
        if (auto t = game_texts::ui_text(section, key)) return *t;
    return std::string(i18n::tr(english));
}

ScreenResult scenario_select_screen(const std::vector<ScenarioEntry>& entries, bool install_loaded,
                                    const std::vector<InstalledMod>& mods, const std::optional<std::string>& active,
                                    bool switching) {
    if (RULES_OPEN.slot()) {
        experimental_menu();
        return std::nullopt;
    }
    if (!install_loaded || !chrome::win("Win-marble")) return plain_new_game::scenario_select(entries, install_loaded);

    main_menu::draw_backdrop(false);
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Size screen = widgets::screen_size();
    const bool upright = display::DP > 0 && screen.w < screen.h;
    const Win w = Win::open(install_or("NewGame", "Title", "Scenario for a new game"), true, true);
    const float k = w.k;
    const auto at = [&](float x, float y, float ww, float hh) {
        return Rect{w.rect.x + x * k, w.rect.y + y * k, ww * k, hh * k};
    };
    std::vector<std::string> show_options, order_options;
    for (auto o : SHOW_OPTIONS) show_options.emplace_back(i18n::tr(o));
    for (auto o : ORDER_OPTIONS) order_options.emplace_back(i18n::tr(o));
    const std::vector<std::string> lang_options{std::string(i18n::tr("All languages")), "Русский", "English"};
    const float lang_w = std::max(140.0f, widgets::widest_line(lang_options, 15 * k, 0) / k + 14 + 30);
    const Places places = upright ? phone_places(w, ts, !mods.empty()) : desktop_places(w, ts, lang_w);

    if (!MARKS.slot()) MARKS.slot() = load_marks();
    Marks marks = *MARKS.slot();
    ListChoices ch;
    ch.show = show_choice(marks);
    ch.order = order_choice(marks);
    ch.lang = lang_choice(marks, russian());
    ch.tutorial = std::string(search_trim(game_texts::ui_text("Tutorial", "Tutorial_MapName").value_or(std::string())));
    if (active) ch.mod = *active;
    ch.base_open = BASE_OPEN.slot();
    Visible list = build_list(entries, marks, ch);
    // A staged scene opens or closes the base game's folder once and shows the list's end.
    if (list.rows.size() > list.main_rows)
        if (const uint8_t scene = snapshot::base_maps_scene(); scene < 2) {
            BASE_OPEN.slot() = ch.base_open = scene == 1;
            SCROLL.slot() = std::numeric_limits<float>::max();
            list = build_list(entries, marks, ch);
        }

    size_t& picked = PICKED.slot();
    std::optional<size_t>& picked_map = PICKED_MAP.slot();
    if (auto name = std::exchange(PICK.slot(), std::nullopt))
        if (auto row = pick_row(entries, list, *name)) {
            picked = *row, picked_map.reset();
            if (snapshot::card_scene()) open_card();
        }
    picked = list.rows.empty() ? 0 : std::min(picked, list.rows.size() - 1);
    const bool any_row = std::any_of(list.rows.begin(), list.rows.end(), [](const Row& r) { return !r.folder; });
    const Row* sel = !list.rows.empty() && !list.rows[picked].folder ? &list.rows[picked] : nullptr;
    const bool card_open = upright && CARD.slot() && sel;

    Choice choice;
    std::optional<widgets::TipLines> tip;

    // The list pane.
    const Rect pane = places.pane;
    const float row_h = places.row_h, line_h = places.line_h;
    float& scroll = SCROLL.slot();
    if (!card_open) {
        text_box(pane);
        std::vector<std::vector<size_t>> listed(list.rows.size());
        float total = 0;
        for (size_t i = 0; i < list.rows.size(); ++i) {
            if (!list.rows[i].folder) listed[i] = listed_chapters(entries, list.rows[i].group);
            total += row_h + (listed[i].empty() ? 0 : float(listed[i].size()) * line_h + 4);
        }
        const float pane_units = pane.h / k;
        const bool bar = total > pane_units;
        widgets::swipe_rows(pane, 30 * k);
        if (widgets::pointer_in(pane.x, pane.y, pane.w, pane.h) && !widgets::BLOCKED.slot())
            scroll -= widgets::wheel() * 30;
        scroll = std::clamp(scroll, 0.0f, std::max(0.0f, total - pane_units));
        if (list.rows.empty() || !any_row)
            widgets::text_fit(i18n::tr("No scenario fits this choice."), BODY, pane.x + 12 * k, pane.y + 24 * k,
                              pane.w - 24 * k, 14 * k);
        {
            widgets::Clip clip({pane.x, pane.y + 4 * k, pane.w, pane.h - 8 * k});
            float y = pane.y + 4 * k - scroll * k;
            for (size_t i = 0; i < list.rows.size(); ++i) {
                const Row& row = list.rows[i];
                const float hh = row_h + (listed[i].empty() ? 0 : float(listed[i].size()) * line_h + 4);
                const Rect box{pane.x + 20 * k, y, pane.w - (bar ? 38 : 24) * k, hh * k - 2 * k};
                const float mid = y + row_h * k / 2;
                const bool visible = box.y + box.h > pane.y + 4 * k && box.y < pane.y + pane.h - 4 * k;
                if (row.folder) {
                    const bool open = BASE_OPEN.slot();
                    const float tx = box.x + 4 * k;
                    if (open)
                        widgets::triangle({tx, mid - 4 * k}, {tx + 8 * k, mid - 4 * k}, {tx + 4 * k, mid + 4 * k},
                                          WHITE);
                    else widgets::triangle({tx, mid - 4 * k}, {tx, mid + 4 * k}, {tx + 8 * k, mid}, WHITE);
                    const std::string label(i18n::tr("Base game maps"));
                    const float size = widgets::fit_size(label, box.w - 32 * k, 15 * k);
                    widgets::shadow_text(widgets::ellipsize(label, box.w - 32 * k, size), ROW_BLUE, box.x + 16 * k,
                                         mid + 0.36f * size, size);
                    if (visible && released_on({box.x, box.y, box.w, row_h * k})) {
                        BASE_OPEN.slot() = !open;
                        if (open && picked > list.main_rows) picked = 0, picked_map.reset();
                    }
                    y += hh * k;
                    continue;
                }
                const ScenarioEntry& rep = entries[row.group.index];
                const bool selected = i == picked;
                if (selected && visible) chrome::additive([&] { chrome::fill(box, {0, 30 / 255.f, 90 / 255.f, 1}); });
                static const std::string_view ICONS[] = {"SI_Castle", "SI_Helm", "SI_Swords", "SI_Skull",
                                                         "SI_Tutorial"};
                const uint8_t icon = icon_of(rep, ch.tutorial, row.facts.campaign);
                if (auto t = chrome::win(ICONS[icon - 1]))
                    chrome::tex(*t,
                                {box.x + 14 * k - float(t->w) * k / 2, mid - float(t->h) * k / 2, float(t->w) * k,
                                 float(t->h) * k},
                                WHITE);
                const bool marked = row.facts.mark || row.facts.completed;
                const float margin = (marked ? 76 : 56) * k;
                const Color c = selected             ? WHITE
                                : icon == 5          ? TUTORIAL_GREEN
                                : !listed[i].empty() ? CAMPAIGN_YELLOW
                                                     : ROW_BLUE;
                const std::string title = shown_title(rep, row.facts.campaign);
                const float size =
                    widgets::fit_size(title, box.w - 32 * k - margin, upright ? 15 * display::DP : 15 * k);
                widgets::shadow_text(widgets::ellipsize(title, box.w - 32 * k - margin, size), c, box.x + 32 * k,
                                     mid + 0.36f * size, size);
                // The run mark's tick.
                const float ts_ = std::max(14 * k, 0.7f * size);
                const Rect tick{box.x + box.w - 42 * k - ts_ / 2, mid - ts_ / 2, ts_, ts_};
                if (marked) {
                    const uint8_t grade = row.facts.mark ? uint8_t(row.facts.mark->mark.level) : 0;
                    mark_tick(grade, tick.x, tick.y, tick.w, tick.h, std::max(19.6f * k, size));
                    if (row.facts.mark && widgets::pointer_in(tick.x, tick.y, tick.w, tick.h)) {
                        widgets::TipLines lines;
                        for (auto& l : mark_lines(*row.facts.mark)) lines.push_back({std::move(l), TIP});
                        tip = std::move(lines);
                    }
                }
                // The favourite star.
                const Rect star_box{box.x + box.w - 22 * k - 9 * k, mid - 9 * k, 18 * k, 18 * k};
                const bool on_star = widgets::pointer_in(star_box.x, star_box.y, star_box.w, star_box.h);
                const bool on_row = widgets::pointer_in(box.x, box.y, box.w, box.h);
                if (row.facts.favourite) star(star_box.x + 9 * k, mid, 8 * k, true, {1.0f, 0.82f, 0.25f, 1});
                else if (on_row || on_star)
                    star(star_box.x + 9 * k, mid, 8 * k, false, {0.85f, 0.85f, 0.85f, on_star ? 0.9f : 0.45f});
                // Chapter lines.
                float cy = y + row_h * k;
                std::optional<size_t> chapter_hit;
                Rect chapter_line;
                for (size_t c_i = 0; c_i < listed[i].size(); ++c_i) {
                    const ScenarioEntry& ce = entries[listed[i][c_i]];
                    const std::string ct = search_trim(ce.title).empty() ? ce.map_name : ce.title;
                    const auto done = marks.completed.find(std::string(ch.mod.value_or("none")));
                    const bool c_done = done != marks.completed.end() && new_game::listed(done->second, ce.map_name);
                    const rules::marks::Record* c_mark = marks.records.get(ce.map_name);
                    const float cm = (c_mark || c_done ? 84 : 60) * k;
                    const float csize = upright ? 14 * display::DP : widgets::fit_size(ct, box.w - 52 * k - cm, 14 * k);
                    const float cmid = cy + line_h * k / 2;
                    const bool chosen = selected && picked_map == listed[i][c_i];
                    widgets::shadow_text(widgets::ellipsize(ct, box.w - 52 * k - cm, csize),
                                         selected || chosen ? WHITE : BODY, box.x + 52 * k, cmid + 0.36f * csize,
                                         csize);
                    if (c_mark || c_done) {
                        const float s = std::max(10 * k, 0.7f * csize);
                        const Rect t{box.x + box.w - 40 * k - s / 2, cmid - s / 2, s, s};
                        mark_tick(c_mark ? uint8_t(c_mark->mark.level) : 0, t.x, t.y, t.w, t.h,
                                  std::max(14 * k, csize));
                        if (c_mark && widgets::pointer_in(t.x, t.y, t.w, t.h)) {
                            widgets::TipLines lines;
                            for (auto& l : mark_lines(*c_mark)) lines.push_back({std::move(l), TIP});
                            tip = std::move(lines);
                        }
                    }
                    if (visible && widgets::pointer_in(box.x + 28 * k, cy, box.w - 28 * k, line_h * k))
                        chapter_hit = c_i, chapter_line = {box.x + 28 * k, cy, box.w - 28 * k, line_h * k};
                    cy += line_h * k;
                }
                // The one place under the pointer answers a click, released where it was pressed.
                std::optional<Rect> place;
                if (on_star) place = star_box;
                else if (chapter_hit) place = chapter_line;
                else if (widgets::pointer_in(box.x, box.y, box.w, row_h * k))
                    place = Rect{box.x, box.y, box.w, row_h * k};
                if (visible && place && released_on(*place)) {
                    if (on_star) {
                        Marks next = marks;
                        auto& fav = next.favourites;
                        const auto found = std::find_if(fav.begin(), fav.end(), [&](const std::string& n) {
                            return new_game::listed({n}, rep.map_name);
                        });
                        if (found != fav.end()) fav.erase(found);
                        else fav.push_back(rep.map_name);
                        keep_marks(next);
                    } else if (chapter_hit) {
                        const size_t chapter = listed[i][*chapter_hit];
                        if (upright) picked = i, picked_map = chapter, open_card();
                        else if (selected && picked_map == chapter) choice.class_for = row.group.index;
                        else picked = i, picked_map = chapter;
                    } else if (widgets::pointer_in(box.x, box.y, box.w, row_h * k)) {
                        if (upright) picked = i, picked_map.reset(), open_card();
                        else if (selected && !picked_map) choice.class_for = row.group.index;
                        else picked = i, picked_map.reset();
                    }
                }
                y += hh * k;
            }
        }
        if (bar) {
            size_t first = size_t(scroll / 15), shown = size_t(pane_units / 15), all = size_t(std::ceil(total / 15));
            if (widgets::scrollbar({pane.x + pane.w - 16 * k, pane.y + 4 * k, 14 * k, pane.h - 8 * k}, first, shown,
                                   all))
                scroll = std::clamp(float(first) * 15, 0.0f, total - pane_units);
        }
    }

    // The detail pane.
    if (!upright) {
        const Rect frame = at(290, 36, 295, 162);
        if (auto t = chrome::win("MapImageFrame")) chrome::tex(*t, frame, WHITE);
        else chrome::outline(frame, std::max(1.0f, k), {0.8f, 0.8f, 0.84f, 1});
        const Rect inside = at(304, 50, 267, 134);
        const Rect desc = at(290, 36 + 162 + 8, 295, w.rows_y - 11 - (36 + 162 + 8));
        text_box(desc);
        if (sel) {
            const ScenarioEntry& e = entries[sel->group.index];
            if (auto p = picture_of(e)) {
                chrome::tex(*p, inside, WHITE);
            } else if (auto pv = preview_of(e)) {
                const float side = std::min(inside.w, inside.h);
                chrome::tex(*pv, {inside.x + (inside.w - side) / 2, inside.y + (inside.h - side) / 2, side, side},
                            WHITE);
            }
            const std::string title = cleaned_title(shown_title(e, sel->facts.campaign));
            const std::string text = SCENE_TEXT.slot().value_or(e.description);
            const auto title_lines = widgets::wrap_cached(title, desc.w - 20 * k, 17 * k);
            const auto desc_lines = widgets::wrap_cached(text, desc.w - 20 * k, 12 * k);
            std::vector<float> heights, tops;
            for (size_t i = 0; i < title_lines.size(); ++i) heights.push_back(i + 1 == title_lines.size() ? 32 : 20);
            for (size_t i = 0; i < desc_lines.size(); ++i) heights.push_back(14);
            float run = 0;
            for (float h : heights) tops.push_back(run), run += h;
            DescScroll& ds = DESC_SCROLL.slot();
            if (ds.row != picked) ds = {picked, 0};
            if (auto scene = std::exchange(DESC_SCENE.slot(), std::nullopt)) ds.offset = *scene;
            if (widgets::pointer_in(desc.x, desc.y, desc.w, desc.h))
                ds.offset = desc_wheel(tops, ds.offset, widgets::wheel());
            const float most = desc_max(heights, desc.h / k - 20);
            if (display::DP > 0)
                ds.offset = hub_view::drag_frame(DESC_DRAG.slot(), desc, ds.offset, k, most, DRAG_START * k).value;
            ds.offset = std::clamp(ds.offset, 0.0f, most);
            widgets::Clip clip(desc);
            float ly = desc.y + 10 * k - ds.offset * k;
            for (size_t i = 0; i < title_lines.size(); ++i) {
                widgets::shadow_text(title_lines[i], {1, 1, 155 / 255.f, 1}, desc.x + 10 * k, ly + 16 * k, 17 * k);
                ly += heights[i] * k;
            }
            for (const auto& l : desc_lines) {
                widgets::text(l, BODY, desc.x + 10 * k, ly + 11 * k, 12 * k);
                ly += 14 * k;
            }
        }
    } else if (card_open) {
        // The phone's card: scrolled as a whole, its height kept for the next frame's limit.
        const ScenarioEntry& e = entries[sel->group.index];
        const Rect card = places.card;
        text_box(card);
        float& card_scroll = CARD_SCROLL.slot();
        const float most = std::max(CARD_H.slot() - card.h / k, 0.0f);
        if (widgets::pointer_in(card.x, card.y, card.w, card.h) && !widgets::BLOCKED.slot())
            card_scroll -= widgets::wheel() * 30 / k;
        card_scroll =
            hub_view::drag_frame(CARD_DRAG.slot(), card, std::clamp(card_scroll, 0.0f, most), k, most, DRAG_START * k)
                .value;
        {
            widgets::Clip clip(card);
            CARD_H.slot() = card_view(e, sel->facts.campaign, {card.x, card.y - card_scroll * k, card.w, card.h}, k) /
                            k;
        }
        const bool back = picker_button(install_or("Buttons", "Back", "Back"), true, places.back, true);
        const bool go = picker_button(install_or("Buttons", "Next", "Next"), !switching, places.card_next, true);
        if (back || w.closed || (!frame_input::SWALLOWED.slot() && widgets::esc_pressed())) {
            CARD.slot() = false;
            CARD_SCROLL.slot() = 0, CARD_H.slot() = 0;
            CARD_DRAG.slot() = {};
            return std::nullopt;
        }
        if (!switching && (go || widgets::enter_pressed())) {
            audio::cue(0);
            return Screen(screen::ClassSelect{sel->group.index});
        }
    }

    // The choice fields.
    const float i_y = w.rows_y;
    const float third = ts <= 1 ? i_y + 40 : i_y + 56 * ts + 18;
    const float fs = places.field_size;
    const Rect show_r = places.show, order_r = places.order, lang_r = places.lang;
    if (snapshot::open_lang_list()) open_choice(lang_r, "morvek:scenario-lang", size_t(ch.lang), lang_options, fs);
    bool reset = false;
    Marks next = marks;
    if (auto [changed, v] = view_choice_at(show_r, "morvek:scenario-show", size_t(ch.show), show_options, fs); changed)
        next.show = int64_t(v), reset = true;
    if (auto [changed, v] = view_choice_at(order_r, "morvek:scenario-order", size_t(ch.order), order_options, fs);
        changed)
        next.order = int64_t(v), reset = true;
    if (auto [changed, v] = view_choice_at(lang_r, "morvek:scenario-lang", size_t(ch.lang), lang_options, fs); changed)
        next.lang = int64_t(v), reset = true;
    if (reset) {
        keep_marks(next);
        picked = 0, picked_map.reset(), scroll = 0;
    }
    if (!mods.empty()) {
        const ModChoice mc = mod_choice(mods, active, switching);
        const Rect mod_r = places.mod;
        if (switching) {
            widgets::marble_frame(mod_r, true, false, false);
            widgets::text_fit(i18n::tr("Preparing the mod…"), widgets::LABEL_ON, mod_r.x + 8 * k,
                              mod_r.y + mod_r.h / 2 + 5 * k, mod_r.w - 16 * k, 15 * k);
        } else if (snapshot::open_mod_list()) {
            open_choice(mod_r, "morvek:scenario-mod", mc.current, mc.options, fs);
        }
        if (!switching)
            if (auto [changed, v] = view_choice_at(mod_r, "morvek:scenario-mod", mc.current, mc.options, fs); changed) {
                set_mod_request({v == 0 ? std::nullopt : std::optional<std::string>(mods[v - 1].id)});
                picked = 0, picked_map.reset(), scroll = 0;
            }
    }
    const rules::content::ExperimentalRules rules = EXPERIMENTAL.slot().value_or(rules::content::ExperimentalRules{});
    if (!upright && !(rules == rules::content::ExperimentalRules{}))
        widgets::text(i18n::tr("Experimental rules enabled"), {1.0f, 0.7f, 0.25f, 1}, w.rect.x + 12 * k,
                      w.rect.y + (ts <= 1 ? i_y + 36 : third - 4) * k, 9 * k * 1.4f);

    // The buttons.
    const Rect cancel_r = places.cancel, next_r = places.next, dots_r = places.dots;
    if (card_open) {
        if (tip) widgets::tooltip(*tip);
        return std::nullopt;
    }
    const bool next_on = any_row && !switching && sel;
    const bool dots = picker_button("...", any_row, dots_r, upright);
    const bool go = picker_button(install_or("Buttons", "Next", "Next"), next_on, next_r, upright);
    const bool cancel = picker_button(install_or("Buttons", "Cancel", "Cancel"), true, cancel_r, upright);
    if (tip) widgets::tooltip(*tip);
    // An open list takes Escape for itself: it closes, the picker stays.
    if (cancel || w.closed || (!frame_input::SWALLOWED.slot() && !widgets::popup_open() && widgets::esc_pressed()))
        return Screen(screen::MainMenu{});
    if (dots) {
        RULES_OPEN.slot() = true;
        return std::nullopt;
    }
    if (!choice.class_for && next_on && (go || widgets::enter_pressed())) {
        audio::cue(0);
        choice.class_for = sel->group.index;
    }
    if (choice.class_for) return Screen(screen::ClassSelect{*choice.class_for});
    return std::nullopt;
}

}  // namespace ui::new_game
