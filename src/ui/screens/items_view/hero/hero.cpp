#include "ui/screens/items_view/hero/hero.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/drive.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/screens/items_view/diary/diary.hpp"
#include "ui/screens/items_view/gains.hpp"
#include "ui/screens/items_view/pack/pack.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/screens/summary/summary.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/map/world_view/book_slots.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::items_view {

using shell::Color;
using shell::Rect;

std::string income_text(int32_t income) { return income != 0 ? "+ " + std::to_string(income) : "0"; }
std::string upkeep_text(int32_t upkeep) { return upkeep != 0 ? "- " + std::to_string(upkeep) : "0"; }

float tab_label_size(float size, float widest, float room) {
    if (widest > room && widest > 0) return size * std::max(room / widest, 0.6f);
    return size;
}

namespace {

constexpr Color BUTTON_TEXT{1.0f, 0.98f, 0.94f, 1}, SELECTED{0.95f, 0.78f, 0.30f, 1}, HOVERED{0.93f, 0.90f, 0.82f, 1},
    IDLE{0.65f, 0.62f, 0.55f, 1}, RES_LABEL{1, 1, 0.608f, 1}, RES_VALUE{0.996f, 0.996f, 0.996f, 1},
    OUTLINE{1.0f, 0.82f, 0.42f, 1}, NOTICE{1.0f, 0.82f, 0.42f, 1}, NOTICE_HOLDING{1.0f, 0.404f, 0.376f, 1};

// The screen the backdrop hands over: the notice goes with the window.
ScreenResult handed_over(const ScreenResult& behind, std::optional<std::string>& notice) {
    if (behind) notice.reset();
    return behind;
}

// Puts the window scale back on every way out of the frame.
struct WindowScale {
    float old = display::WINDOW_K;
    ~WindowScale() { display::WINDOW_K = old; }
};

bool may_key() { return !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot(); }
bool pressed(shell::Key k) { return may_key() && widgets::key(uint16_t(k)); }

bool pointed_at(Rect r) {
    if (widgets::BLOCKED.slot()) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}
bool click_in(Rect r) {
    return pointed_at(r) && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot() &&
           (widgets::clicked() || widgets::tapped_in(r));
}

bool marble(Rect r, std::string_view label, float size) {
    // The state draws the lit look only; the window's buttons act on the press.
    const uint32_t state = widgets::button_state(r, true);
    widgets::marble_frame(r, true, state != 0, false);
    const std::string t = widgets::ellipsize(label, std::max(r.w - 10, 1.0f), size);
    const float w = widgets::measure(t, size).width;
    widgets::shadow_text(t, BUTTON_TEXT, r.x + (r.w - w) / 2, r.y + r.h / 2 + 0.36f * size, size);
    if (click_in(r)) {
        audio::cue(audio::CLICK);
        return true;
    }
    return false;
}

bool closing_keys() {
    return (may_key() && widgets::esc_pressed()) || widgets::key(keymap::key_for(keymap::Action::Journal));
}

ScreenResult summary_of(const rules::playthrough::Game& game, const HeroWindowState& st) {
    audio::cue(audio::CLICK);
    return summary::open(game, 0, false, st);
}

ScreenResult phone_diary(rules::playthrough::Game& game, const assets::Assets& assets, HeroWindowState& st,
                         std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs) {
    WindowScale restore;
    // A phone-shaped window without a density is laid out at density 1.
    display::WINDOW_K = display::DP > 0 ? display::DP : 1;
    const float k = chrome::k(), T = std::max(display::TEXT_SIZE, 1.0f), F = 13.5f * k * T;
    const shell::Size sc = widgets::screen_size();
    const auto safe = display::safe_area();
    const Rect win{safe.left + 6 * k, safe.top + 6 * k, float(sc.w) - safe.left - safe.right - 12 * k,
                   float(sc.h) - safe.top - chrome::bar_height() - 12 * k};
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Diary"), 0, true);
    const bool upright = sc.h > sc.w;
    const bool record = rules::recording::session::driving();
    PhoneDiaryAreas a = phone_diary_areas(out.content, upright, record, st.tab == CHRONICLE, k, T);
    HeroLayout& layout = HERO_LAYOUT.slot();
    layout = HeroLayout{win, a.tabs, a.close, a.list, true, a.watch};
    std::optional<uint8_t> chosen;
    for (uint8_t i = 0; i < TABS; ++i) {
        const Rect r = a.tabs[i];
        if (!widgets::BLOCKED.slot()) widgets::note_finger_target(r);
        widgets::marble_frame(r, true, pointed_at(r), false);
        const std::string t = widgets::ellipsize(tab_label(i), std::max(r.w - 10, 1.0f), F);
        const float w = widgets::measure(t, F).width;
        widgets::shadow_text(t, BUTTON_TEXT, r.x + (r.w - w) / 2, r.y + r.h / 2 + 0.36f * F, F);
        if (i == st.tab) chrome::outline(r, 3 * k, OUTLINE);
        if (click_in(r)) chosen = i;
    }
    if (!chosen && pressed(shell::Key::Right)) chosen = next_tab(st.tab, 1);
    if (!chosen && pressed(shell::Key::Left)) chosen = next_tab(st.tab, -1);
    if (chosen) choose_tab(st, *chosen);
    a = phone_diary_areas(out.content, upright, record, st.tab == CHRONICLE, k, T);
    const Rows rows_held = tab_rows(game, st.tab);
    const auto& rows = *rows_held;
    clamp_selection(st, rows.size());
    const bool up = pressed(shell::Key::Up), down = pressed(shell::Key::Down);
    if (st.tab != CHRONICLE) move_selection(st, rows.size(), up, down);

    Rect Q{a.list.x, a.list.y, std::max(a.list.w - 28 * k, 0.0f), a.list.h};
    Rect S{a.list_scrollbar.x, Q.y, 24 * k, Q.h};
    if (st.tab == CHRONICLE) {
        const Rect b{Q.x, Q.y, Q.w, 44 * k * T};
        if (marble(b, i18n::tr("Summary"), F))
            if (ScreenResult r = summary_of(game, st)) return r;
        Q.y += b.h, S.y += b.h;
        Q.h = std::max(Q.h - b.h, 0.0f), S.h = Q.h;
        chronicle_list(game, st, rows, {Q, Q, S, std::round(1.5f * F), F, k, true}, up, down);
    } else {
        const float R = std::max(48 * k, 2.5f * F);
        const size_t V = size_t(std::max(std::floor((Q.h - 8 * k) / R), 1.0f));
        chrome::surface_alpha(Q, 3, 1.0f);
        const auto lines = tab_lines(game, st.tab, rows);
        size_t p = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (const auto* r = std::get_if<story::line::Row>(&lines[i]); r && r->index == st.selected) p = i;
        if (up || down) {
            if (p < st.list_scroll) st.list_scroll = p;
            else if (p >= st.list_scroll + V) st.list_scroll = p - V + 1;
        }
        st.list_scroll = std::min<uint64_t>(st.list_scroll, lines.size() > V ? lines.size() - V : 0);
        chrome::text_box_sides(Q);
        chrome::silver_frame(Q, std::max(k, 1.0f));
        if (rows.empty()) {
            const auto ls = widgets::wrap_cached(empty_text(st.tab), std::max(Q.w - 12 * k, 1.0f), F);
            float y = Q.y + Q.h / 2 - 0.65f * float(ls.size()) * F + F;
            for (const auto& l : ls) {
                const float w = widgets::measure(l, F).width;
                widgets::shadow_text(l, IDLE, Q.x + (Q.w - w) / 2, y, F);
                y += 1.3f * F;
            }
        }
        for (size_t j = 0; j < V && st.list_scroll + j < lines.size(); ++j) {
            const Rect r{Q.x + 2 * k, Q.y + 4 * k + R * float(j), Q.w - 4 * k, R};
            const auto& l = lines[size_t(st.list_scroll) + j];
            if (const auto* row = std::get_if<story::line::Row>(&l)) {
                hub_view::row_paint(r, row->index == st.selected);
                const auto two = two_lines(rows[size_t(row->index)].title, Q.w - 12 * k, F);
                const float n = float(two.size()), topb = r.y + (R - 1.15f * F * n) / 2;
                qm_font::with_face(qm_font::Face::Title, [&] {
                    for (size_t i = 0; i < two.size(); ++i) {
                        const float w = widgets::measure(two[i], F).width;
                        widgets::shadow_text(two[i], {1, 1, 0.608f, 1}, Q.x + (Q.w - w) / 2,
                                             topb + 1.15f * F * float(i) + 0.9f * F, F);
                    }
                });
                if (click_in(r) && row->index != st.selected) {
                    st.selected = row->index;
                    st.entry_scroll = 0;
                }
            } else {
                std::string t = std::holds_alternative<story::line::Chapter>(l)
                                    ? heading_text(game, st.tab, std::get<story::line::Chapter>(l).number)
                                    : i18n::fill(i18n::tr("Day {day}"),
                                                 {{"day", std::to_string(std::get<story::line::Day>(l).day)}});
                t = widgets::ellipsize(t, Q.w - 12 * k, F);
                const float w = widgets::measure(t, F).width;
                widgets::shadow_text(t, {0.922f, 0.647f, 0.294f, 1}, Q.x + (Q.w - w) / 2, r.y + 0.7f * R, F);
            }
        }
        size_t first = size_t(st.list_scroll);
        widgets::scrollbar_always(S, first, V, lines.size());
        st.list_scroll = first;
        std::optional<std::string> caption;
        if (a.entry_title.h > 0) caption = hero_text("QuestDescript", "Diary entry");
        if (caption) {
            const std::string c = widgets::ellipsize(*caption, a.entry_title.w, F);
            const float w = widgets::measure(c, F).width;
            widgets::shadow_text(c, SELECTED, a.entry_title.x + (a.entry_title.w - w) / 2,
                                 a.entry_title.y + a.entry_title.h - 4 * k, F);
        }
        qm_font::with_legacy_metrics([&] { entry_box(st, rows, a.entry, k, F, F, true, std::nullopt); });
    }
    const bool close = marble(a.close, i18n::tr("Close"), F);
    if (a.watch && marble(*a.watch, i18n::tr("Watch the record"), F))
        if (auto opened = watch::open_record_or_say(game, Screen(screen::Hero{st}), dialogs)) return opened;
    draw_held(game.held_item.has_value(), game.held_item.value_or(0), assets);
    if (close || out.closed || closing_keys()) {
        notice.reset();
        return Screen(screen::WorldMap{});
    }
    return std::nullopt;
}

ScreenResult wide_window(rules::playthrough::Game& game, const assets::Assets& assets, HeroWindowState& st,
                         std::optional<std::string>& notice, const ScreenResult& behind);

}  // namespace

ScreenResult hero_window(rules::playthrough::Game& game, const assets::Assets& assets, HeroWindowState& st,
                         std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs) {
    // A click on the bar behind is the default answer of the frame.
    // The window's opaque surface hides the picture behind it.
    // A phone's window is the diary alone, upright or sideways, and so is
    // any window taller than wide; the desktop's wide screen keeps the wide
    // window.
    const shell::Size sc = widgets::screen_size();
    const bool phone = sc.h > sc.w || display::phone_form(display::DP, float(sc.w), float(sc.h));
    const bool window_ahead = !phone && chrome::surface_opaque(0);
    const ScreenResult behind = map_screen(world_view::window_backdrop(
        game, assets.art.get(), 4, window_ahead ? std::optional<Rect>(window_layout::window()) : std::nullopt));
    if (phone) {
        ScreenResult r = phone_diary(game, assets, st, notice, dialogs);
        return r ? std::move(r) : handed_over(behind, notice);
    }
    ScreenResult result;
    sharp::session([&] { result = wide_window(game, assets, st, notice, behind); });
    return result;
}

namespace {

ScreenResult wide_window(rules::playthrough::Game& game, const assets::Assets& assets, HeroWindowState& st,
                         std::optional<std::string>& notice, const ScreenResult& behind) {
    const auto& content = *game.content;
    const Rect win = window_layout::window();
    const float k = chrome::k(), s = 0.9272152f * k, T = std::max(display::TEXT_SIZE, 1.0f);
    const float L = s * qm_font::point_size(qm_font::Face::Title) / 0.72f;
    world_view::hidden_backdrop_covered();
    const float X = win.x + 248 * k, Y = win.y + 28 * k;
    const Rect card{win.x + 2 * k, win.y + 27 * k, 244 * k, 571 * k};
    const Rect B{X + 312 * s, Y + 30 * s, 310 * s, 164 * s};
    // The card's paper and the item box's surface hide the window's surface.
    std::vector<Rect> covered;
    if (chrome::paper_opaque()) covered.push_back(card);
    if (chrome::surface_opaque(3)) covered.push_back(B);
    const game_look::WindowOut out = game_look::window_styled(
        win, hero_text("Title", "The hero's characteristics and inventory"), 0, true, std::nullopt, 1, covered);
    HeroLayout& layout = HERO_LAYOUT.slot();
    layout = HeroLayout{};
    layout.window = win;

    // The hero's card.
    const rules::units::Unit& hero = game.squad.front();
    const auto stats = hero.stats(content);
    const std::string label = game.squad_label(0);
    const unit_sheet::Sheet sheet{.lines = potion_status(content, hero.potions),
                                  .worn = hero.items,
                                  .label = label,
                                  .stats = stats,
                                  .base = stats,
                                  .unit = hero.def,
                                  .level = uint32_t(std::max(hero.level, 0)),
                                  .xp = hero.xp,
                                  .xp_need = hero.xp_to_next(content),
                                  .hp = hero.hp,
                                  .power = stats[qm::data::Stat::MagicPower],
                                  .wage = game.wage(0),
                                  .second_row = hero.slot.row == rules::formation::Row::Back,
                                  .unpaid = hero.unpaid,
                                  .hero_class = uint8_t(hero.def >= 1 && hero.def <= 3 ? hero.def - 1 : 3)};
    unit_sheet::Hover hover;
    unit_sheet::Clicked worn;
    qm_font::with_face(qm_font::Face::Regular,
                       [&] { worn = unit_sheet::draw_in_face(assets, content, card, card, sheet, true, hover); });
    // An item picked up into an empty hand flies from its cell and may be pulled off it.
    // Whether an item action answered this frame: its text is not yet seen.
    bool told_now = false;
    if (worn) {
        const bool was_empty = !game.held_item;
        notice = worn_press(game, 0, worn->first, shift_down());
        told_now = notice.has_value();
        if (was_empty && game.held_item) item_pull::start(worn->second);
    }
    chrome::fill({win.x + 247 * k, win.y + 27 * k, 1.5f * k, win.h - 27 * k - 2}, {0.8f, 0.8f, 0.84f, 1});

    // The pack.
    ItemHover pack_hover;
    if (auto press = pack_view(game, assets, {X + 10 * s, Y + 9 * s, 294.41296f * s, 275 * s}, st.pack_scroll,
                               pack_hover, nullptr)) {
        const bool was_empty = !game.held_item;
        notice = pack_click(game, press->valid, press->index, shift_down());
        told_now = notice.has_value();
        if (was_empty && game.held_item) item_pull::start(press->cell);
    }

    // The item box.
    const auto caption = [&](std::string_view text, Rect r) {
        qm_font::with_face(qm_font::Face::Title, [&] {
            const float w = widgets::measure(text, L).width;
            widgets::shadow_text(text, SELECTED, r.x + (r.w - w) / 2, r.y - 7 * s, L);
        });
    };
    caption(hero_text("ItemDescript", "Item description"), B);
    const bool any = pack_hover.present || hover.present;
    const uint32_t item = pack_hover.present ? pack_hover.item : hover.item;
    if (any && !game.held_item && rest::hint_hover()) item_text::draw(&game, assets, item, B, 1, s);
    else chrome::text_box_no_corners(B);

    // The resources.
    static constexpr const char* RES[4] = {"Gold reserve", "Mana reserve", "Income from castles", "Army upkeep"};
    const std::string figures[4] = {std::to_string(game.gold), std::to_string(game.mana),
                                    income_text(game.daily_income()), upkeep_text(game.daily_wages())};
    for (int i = 0; i < 4; ++i) {
        const float r = 325 + 78 * float(i);
        if (auto f = chrome::win_scaled("ResFrame", {1024, 1024, 1024}, {0, 0, 0}))
            sharp::draw(f->id, X + 7 * s, Y + (r - 28) * s, {1, 1, 1, 1},
                        sharp::DrawParams::sized(float(f->w) * s, float(f->h) * s));
        if (auto p = chrome::win("res" + std::to_string(i)))
            sharp::draw(p->id, X + 16 * s, Y + (r - 24) * s, {1, 1, 1, 1},
                        sharp::DrawParams::sized(float(p->w) * s, float(p->h) * s));
        std::string name = std::string(i18n::tr(RES[i]));
        if (i18n::lang() == i18n::Lang::Russian)
            if (auto t = game_texts::section_line("Hero", size_t(i))) name = *t;
        qm_font::with_face(qm_font::Face::Title, [&] {
            widgets::shadow_text(name, RES_LABEL, X + 94 * s, Y + (r - 11) * s + 0.8f * L, L);
            widgets::shadow_text(figures[i], RES_VALUE, X + 114 * s, Y + (r + 9) * s + 0.8f * L, L);
        });
    }

    // A refused action's text centred at the foot of the middle pane, under
    // the resources: the bottom line at the window's foot, at most two lines.
    if (notice && !notice->empty()) {
        const float size = 0.9f * L, step = 1.1f * size;
        std::vector<std::string> lines = widgets::wrap(*notice, 294 * s, size);
        if (lines.size() > 2) {
            lines.resize(2);
            lines[1] = widgets::ellipsize(lines[1] + "…", 294 * s, size);
        }
        const Color ink = game.held_item ? NOTICE_HOLDING : NOTICE;
        float y = win.y + win.h - 7 * k - step * float(lines.size() - 1);
        qm_font::with_face(qm_font::Face::Title, [&] {
            for (const std::string& line : lines) {
                const float w = widgets::measure(line, size).width;
                widgets::shadow_text(line, ink, X + 10 * s + (294 * s - w) / 2, y, size);
                y += step;
            }
        });
    }

    // The Summary button, the tabs and the keys.
    const bool chronicle_at_start = st.tab == CHRONICLE;
    if (chronicle_at_start) {
        const Rect b{X + 312 * s, Y + 224 * s, 310 * s, 1.5f * L};
        if (marble(b, i18n::tr("Summary"), 13 * k * T))
            if (ScreenResult r = summary_of(game, st)) return r;
    }
    float G = k * qm_font::point_size(qm_font::Face::Bold) / 0.72f, widest = 0;
    qm_font::with_face(qm_font::Face::Bold, [&] {
        for (uint8_t i = 0; i < TABS; ++i) widest = std::max(widest, widgets::measure(tab_label(i), G).width);
    });
    G = tab_label_size(G, widest, 62 * s - 8 * k);
    std::optional<uint8_t> chosen;
    for (uint8_t i = 0; i < TABS; ++i) {
        const Rect r{X + 312 * s + float(i) * 62 * s, Y + 224 * s - 1.45f * L, 62 * s, 1.4f * L};
        layout.tabs[i] = r;
        const std::string t = tab_label(i);
        qm_font::with_face(qm_font::Face::Bold, [&] {
            const float w = widgets::measure(t, G).width, cx = r.x + r.w / 2;
            const Color c = i == st.tab ? SELECTED : pointed_at(r) ? HOVERED : IDLE;
            widgets::text_exact(t, {0, 0, 0, 0.75f * c.a}, cx - w / 2 + 1, Y + 217 * s + 1, G);
            widgets::text_exact(t, c, cx - w / 2, Y + 217 * s, G);
            if (i == st.tab) chrome::fill({cx - w / 2, Y + 220 * s, w, s}, SELECTED);
        });
        if (click_in(r)) chosen = i;
    }
    if (!chosen && pressed(shell::Key::Right)) chosen = next_tab(st.tab, 1);
    if (!chosen && pressed(shell::Key::Left)) chosen = next_tab(st.tab, -1);
    if (chosen) choose_tab(st, *chosen);
    const Rows rows_held = tab_rows(game, st.tab);
    const auto& rows = *rows_held;
    clamp_selection(st, rows.size());
    const bool up = pressed(shell::Key::Up), down = pressed(shell::Key::Down);
    if (!chronicle_at_start) move_selection(st, rows.size(), up, down);

    // The list and the entry.
    float u = s;
    if (display::TEXT_SIZE != 1) u = display::snap(s * display::TEXT_SIZE);
    const float F = u * qm_font::point_size(qm_font::Face::Title) / 0.72f;
    if (chronicle_at_start && st.tab == CHRONICLE) {
        const float y2 = Y + 224 * s + 1.5f * L, h2 = std::max(378 * s - 1.5f * L, 0.0f);
        layout.list = {X + 312 * s, y2, 310 * s, h2};
        chronicle_list(game, st, rows,
                       {{X + 312 * s, y2, 292 * s, h2},
                        {X + 312 * s, y2, 310 * s, h2},
                        {X + 604 * s, y2, 18 * s, h2},
                        std::round(1.25f * F),
                        F,
                        s,
                        false},
                       up, down);
    } else if (st.tab != CHRONICLE && (st.reader || st.list_reader)) {
        // A reader takes the list's and the entry's place; Escape closes it first.
        layout.list = {X + 312 * s, Y + 224 * s, 310 * s, 378 * s};
        reader_box(st, rows, layout.list, s, F, u * qm_font::point_size(qm_font::Face::Regular) / 0.72f, std::nullopt);
        if (!out.closed && may_key() && widgets::esc_pressed()) {
            st.reader = st.list_reader = false;
            st.entry_scroll = 0;
            draw_held(game.held_item.has_value(), game.held_item.value_or(0), assets);
            return handed_over(behind, notice);
        }
    } else if (st.tab != CHRONICLE) {
        layout.list = {X + 312 * s, Y + 224 * s, 310 * s, 128 * s};
        diary_list(game, st, rows, layout.list, s, F, up || down);
        const Rect box{X + 312 * s, Y + 382 * s, 310 * s, 220 * s};
        entry_box(st, rows, box, s, F, u * qm_font::point_size(qm_font::Face::Regular) / 0.72f, false,
                  hero_text("QuestDescript", "Diary entry"));
    }
    draw_held(game.held_item.has_value(), game.held_item.value_or(0), assets);
    if (out.closed || closing_keys()) {
        // Shown, the text goes with the window; one that came this very
        // frame is left for the map to show.
        if (!told_now) notice.reset();
        return Screen(screen::WorldMap{});
    }
    return handed_over(behind, notice);
}

}  // namespace

}  // namespace ui::items_view
