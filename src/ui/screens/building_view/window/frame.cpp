// The town window's frame: backdrop and events, the tab list read again,
// the popups or the tabbed window with its tab column, the pane, the unit
// card, the notice banner, and closing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/i18n/i18n.hpp"
#include "game/rules/town/service.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/tabs.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/map/building_view/village.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/world_view/backdrop.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/items_view/gains.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

constexpr const char* LABELS[8] = {"Main hall", "Barracks",  "Garrison", "Store",
                                   "Market",    "Sanctuary", "Tribute",  "Ships"};

bool upright() {
    const shell::Size s = widgets::screen_size();
    return display::DP > 0 && s.h > s.w;
}

// The main hall's picture by location kind.
std::optional<std::string> hall_picture(const rules::world::Location& l) {
    using K = rules::world::LocationKind;
    switch (l.kind) {
        case K::Town: return "S_Town";
        case K::Village: return "S_Village";
        case K::Castle:
        case K::Fort: return "S_Castle";
        case K::Tavern: return "S_Tavern";
        case K::Market: return "S_Market";
        case K::Church: return "S_Church";
        case K::Altar: return l.picture[1] == 2 ? "S_Grave" : "S_Ruin";
        case K::Ruins:
            return (l.picture[0] == 8 && l.picture[1] == 5) ||
                           (l.picture[0] == 12 && (l.picture[1] == 8 || l.picture[1] == 3))
                       ? "S_RuinedHouse"
                       : "S_Ruin";
        default: return std::nullopt;
    }
}

void picture_in(std::optional<std::string> name, Rect r) {
    chrome::surface_alpha(r, 0, 1);
    if (!name) return;
    if (auto t = chrome::win(*name)) sharp::draw(t->id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h));
}

bool has(const std::vector<rules::town::Tab>& tabs, uint8_t kind) {
    return std::any_of(tabs.begin(), tabs.end(), [&](rules::town::Tab t) { return uint8_t(t) == kind; });
}

void banner(const std::optional<std::string>& notice, Rect win, float content_mid) {
    if (!notice || notice->empty()) return;
    const float w = widgets::measure(*notice, 20).width + 40;
    const Rect r{content_mid - w / 2, win.y + win.h + 6, w, 30};
    chrome::fill(r, {0.12f, 0.11f, 0.10f, 0.92f});
    widgets::text_centered(*notice, {0.95f, 0.78f, 0.30f, 1}, content_mid, r.y + 21, 20);
}

// The unit card of the upper pane: the picked or hovered unit as a plain card.
void unit_card(Pane& p) {
    const Rect card = design(p.win, 2, 27, 244, 571);
    const rules::content::Content& c = *p.game.content;
    std::optional<rules::units::Unit> shown;
    std::string name;
    int32_t defence = 0;
    std::optional<int32_t> wage;
    const auto garrison = p.game.garrison_here();
    const BuildingView& v = p.view;
    const bool barracks = v.tab == TAB_BARRACKS;
    if ((!barracks || v.hover.kind == 2) && v.picked.side == 1 && v.picked.index < garrison.size()) {
        shown = garrison[v.picked.index].unit;
        name = shown->name(c);
        defence = p.game.garrison_defence_here();
    } else if ((!barracks || v.hover.kind == 2) && v.picked.side == 0 && v.picked.index < p.game.squad.size()) {
        shown = p.game.squad[v.picked.index];
        name = p.game.squad_label(v.picked.index);
        defence = p.game.hero_building_defence();
        wage = p.game.wage(v.picked.index);
    } else if (barracks && v.hover.kind == 0 && c.try_unit(v.hover.value)) {
        shown = rules::units::Unit::create(c, v.hover.value, {});
        name = shown->name(c);
        wage = recruit_wage(c, v.hover.value);
    } else if (barracks && v.hover.kind == 1 && v.hover.value < p.game.squad.size()) {
        shown = p.game.squad[v.hover.value];
        name = p.game.squad_label(v.hover.value);
        defence = p.game.hero_building_defence();
        wage = p.game.wage(v.hover.value);
    }
    if (!shown) return;
    // The place's bonus is part of what the card shows; the card takes it off again to read "own + bonus".
    rules::units::Stats stats = shown->stats(c);
    rules::units::Stats base = rules::units::Stats::of_level(c, shown->def, shown->level);
    for (const qm::data::Stat d : {qm::data::Stat::DefenceBlow, qm::data::Stat::DefenceShot}) {
        stats[d] += defence;
        base[d] += defence;
    }
    unit_sheet::Sheet sheet{.lines = items_view::potion_status(c, shown->potions),
                            .label = name,
                            .stats = stats,
                            .base = base,
                            .unit = shown->def};
    sheet.level = uint32_t(std::max(shown->level, 0));
    sheet.xp = shown->xp;
    sheet.xp_need = shown->xp_to_next(c);
    sheet.hp = shown->hp;
    sheet.power = stats[qm::data::Stat::MagicPower];
    sheet.wage = wage.value_or(0);
    sheet.defence_bonus = defence;
    sheet.unpaid = shown->unpaid;
    sheet.golden_label = true;
    for (size_t i = 0; i < sheet.worn.size() && i < shown->items.size(); ++i) sheet.worn[i] = shown->items[i];
    unit_sheet::Hover hover;
    qm_font::with_face(qm_font::Face::Regular, [&] {
        if (upright()) {
            const Rect band = window_layout::STACK.slot() == 2 ? design(p.win, 2, 28, 586, 270.65f)
                                                               : window_layout::upper(p.win);
            qm_font::with_legacy_metrics(
                [&] { (void)unit_sheet::draw_band_in_face(p.assets, c, band, sheet, false, hover); });
        } else {
            (void)unit_sheet::draw_in_face(p.assets, c, card, card, sheet, false, hover);
        }
    });
}

ScreenResult tabbed(Pane& pane, const std::vector<rules::town::Tab>& tabs, const ScreenResult& events,
                    const ScreenResult& bar);

}  // namespace

uint8_t layout_kind(uint8_t tab) {
    if (tab == TAB_BARRACKS || tab == TAB_GARRISON) return 2;
    if (tab == TAB_MARKET) return 3;
    return 0;
}

uint8_t tab_to_lay_out(const rules::playthrough::Game& game, const BuildingView& view) {
    const auto tabs = game.tabs_here();
    if (has(tabs, view.tab) || tabs.empty()) return view.tab;
    return uint8_t(tabs.front());
}

Rect design(Rect win, float x, float y, float w, float h) {
    const float k = chrome::k();
    if (upright() && x >= 247) return window_layout::at({win.x, win.y}, x, y, w, h);
    return {win.x + x * k, win.y + y * k, w * k, h * k};
}

// The widgets' click is the press itself, so a press and its release in one
// frame count as a press held over frames does.
bool fresh_press() { return widgets::clicked(); }

bool pressed_on(Rect r) { return (widgets::button_state(r, true) & widgets::HOVERED) && fresh_press(); }

bool button_clicked(Rect r, bool enabled) { return widgets::button_state(r, enabled) & widgets::CLICKED; }

shell::Color label_colour(bool enabled) {
    return enabled ? shell::Color{1.0f, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
}

void marble(Rect r, std::string_view label, bool enabled) {
    const uint32_t st = widgets::button_state(r, enabled);
    // The held state only draws the pressed look; the click is read apart.
    widgets::marble_frame(r, enabled, st & widgets::HELD_DOWN, false);
    const float size =
        widgets::fit_size(label, r.w - 10, std::min(r.h * 0.5f, 18 * chrome::k() * std::max(display::TEXT_SIZE, 1.0f)));
    widgets::shadow_centered(label, label_colour(enabled), r.x + r.w / 2, r.y + r.h / 2 + size * 0.35f, size);
}

std::string source_text(std::string_view section, std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text(section, key)) return *t;
    return std::string(i18n::tr(english));
}

void hint_strip(Rect win, std::string_view hint, shell::Color colour) {
    const float k = chrome::k();
    Rect r{win.x + 248 * k, win.y + 298.65f * k, 586 * k, 28.7f * k};
    if (upright()) r = window_layout::divider(win);
    chrome::army_divider_fill(r);
    if (!hint.empty()) qm_font::with_face(qm_font::Face::Regular, [&] { widgets::hint_text_in_face(r, hint, colour); });
}

PopupButton popup_button(std::string_view art, float scale) {
    float w = 180, h = 40;
    if (auto t = chrome::win(art); t && t->w > 0 && t->h > 0) w = float(t->w), h = float(t->h);
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    return {w * scale * ts, h * scale * ts, h * scale * ts - h * scale};
}

ScreenResult with_back(ScreenResult next, const BuildingView& view) {
    if (!next) return std::nullopt;
    if (auto* army = next->get<screen::Army>()) army->back = std::make_shared<BuildingView>(view);
    return next;
}

Screen back_from_army(const screen::Army& army) {
    if (army.back) return Screen(screen::Building{std::make_shared<BuildingView>(*army.back), army.back->tab});
    return Screen(screen::WorldMap{});
}

ScreenResult frame(rules::playthrough::Game& game, const assets::Assets& assets, BuildingView& view,
                   std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs) {
    Layout& layout = LAYOUT.slot();
    layout = Layout();
    // 1. Backdrop and the game bar behind the window.
    std::vector<rules::town::Tab> tabs = game.tabs_here();
    // A village paying its tribute keeps the bar's clicks away.
    const bool tribute = std::find(tabs.begin(), tabs.end(), rules::town::Tab::Tribute) != tabs.end();
    // The window's opaque surface hides the picture behind it; a frame that
    // ends up without the window draws that part after all.
    const bool window_ahead = !tabs.empty() && !tribute &&
                              !(tabs.size() == 1 && tabs[0] == rules::town::Tab::Shipyard) && chrome::surface_opaque(0);
    struct Hidden {
        ~Hidden() { world_view::cover_hidden_backdrop(); }
    } hidden;
    ScreenResult bar = map_screen(world_view::window_backdrop(
        game, assets.art.get(), 8, window_ahead ? std::optional<Rect>(window_layout::window()) : std::nullopt));
    if (tribute) bar.reset();
    // 2. The game's events while the window is open.
    ScreenResult events = map_screen(world_view::handle_events(game, game.drain_events(), notice, dialogs));
    // 3. The tabs again: the events may have changed the building.
    tabs = game.tabs_here();
    Pane pane{game, assets, window_layout::window(), view, notice, dialogs};
    // A building with nothing left to offer ends on the map, whatever the events asked.
    if (tabs.empty()) return Screen(screen::WorldMap{});
    if (tabs.size() == 1 && tabs[0] == rules::town::Tab::Shipyard) {
        ScreenResult r = ships_popup(pane);
        if (events) return events;
        return r ? r : with_back(bar, view);
    }
    if (has(tabs, TAB_TRIBUTE)) {
        if (const auto offer = game.village_offer()) {
            const bool queued =
                std::any_of(dialogs.begin(), dialogs.end(), [](const dialog::Dialog& d) { return d.offer; });
            if (!queued) dialogs.push_back(offer_dialog(game, *offer, false));
            return events ? events : ScreenResult(Screen(screen::WorldMap{}));
        }
        ScreenResult r = tribute_popup(pane);
        if (events) return events;
        return r ? r : with_back(bar, view);
    }
    // 4. The current tab.
    if (!has(tabs, view.tab)) view.switch_to(uint8_t(tabs.front()));
    ScreenResult result;
    sharp::session([&] { result = tabbed(pane, tabs, events, bar); });
    return result;
}

namespace {

// Steps 5 to 19: the tabbed window, drawn in one sprite session.
ScreenResult tabbed(Pane& pane, const std::vector<rules::town::Tab>& tabs, const ScreenResult& events,
                    const ScreenResult& bar) {
    rules::playthrough::Game& game = pane.game;
    BuildingView& view = pane.view;
    std::optional<std::string>& notice = pane.notice;
    Layout& layout = LAYOUT.slot();

    const float k = chrome::k();
    const bool up = upright();
    const uint8_t stack = window_layout::STACK.slot();
    const Rect win = pane.win;
    layout.window = win;
    const float content_x = win.x + (up ? 10 : 256) * k;
    const rules::world::Location* here = game.service_location();
    std::string title = here ? std::string(here->shown_name()) : std::string();
    if (title.empty() && here) title = std::string(rules::world::label(here->kind));
    if (win == window_layout::window()) world_view::hidden_backdrop_covered();
    else world_view::cover_hidden_backdrop();
    // The tab column's paper hides the window's surface, and so does the
    // upper pane's picture of the tab, unless a click may change the tab first.
    const Rect panel = !up ? Rect{win.x + 2 * k, win.y + 27 * k, 244 * k, 571 * k}
                           : Rect{win.x + 2 * k, win.y + win.h - 144 * k, win.w - 4 * k, 144 * k};
    std::vector<Rect> covered;
    if (chrome::paper_opaque()) covered.push_back(panel);
    // Draws only: a release may switch the tab before the pane is drawn.
    const bool same_tab = !frame_input::is_mouse_button_released(0);
    if (!up && same_tab &&
        ((view.tab == TAB_BARRACKS && barracks_covers_upper(pane)) ||
         (view.tab == TAB_MAIN && here && chrome::surface_opaque(0))))
        covered.push_back(window_layout::upper(win));
    const game_look::WindowOut out = game_look::window_styled(
        win, title, 0, true, shell::Color{211 / 255.f, 228 / 255.f, 161 / 255.f, 1}, 1, covered);

    // 7, 8. The lower pane's frame and the upright picture strip.
    static constexpr float LOWER_Y[4] = {327.35f, 747.35f, 606.0f, 327.35f};
    if (!(up && stack == 3)) {
        const Rect lower =
            up ? Rect{win.x + 2 * k, win.y + LOWER_Y[std::min<uint8_t>(stack, 3)] * k, 586 * k, 270.65f * k}
               : Rect{win.x + 248 * k, win.y + 327.35f * k, 586 * k, 270.65f * k};
        chrome::silver_frame({lower.x + 2 * k, lower.y + 2 * k, lower.w - 4 * k, lower.h - 4 * k}, 1);
    }
    if (up && stack == 2 && here) {
        const Rect strip{win.x + 2 * k, win.y + 28 * k, 586 * k, 270.65f * k};
        picture_in(hall_picture(*here), strip);
        chrome::silver_frame({strip.x + 2 * k, strip.y + 2 * k, strip.w - 4 * k, strip.h - 4 * k}, 1);
    }

    // 9, 10. Tab buttons and Exit.
    const size_t n = tabs.size();
    std::vector<Rect> rects;
    Rect exit;
    if (!up) {
        chrome::paper_panel(panel);
        chrome::silver_frame(panel, std::max(k, 1.0f));
        const float bw = std::min(panel.w - 12 * k, 232 * k), bh = 88 * k;
        const float step = std::min(94 * k, (panel.h - 108 * k) / float(std::max<size_t>(n, 1)));
        for (size_t i = 0; i < n; ++i)
            rects.push_back({panel.x + (panel.w - bw) / 2, panel.y + 5 * k + float(i) * step, bw, bh});
        exit = {panel.x + (panel.w - bw) / 2, panel.y + panel.h - 93 * k, bw, bh};
    } else {
        const float w = (586 - 4 * float(n - 1)) / float(n);
        for (size_t i = 0; i < n; ++i)
            rects.push_back({win.x + (2 + float(i) * (w + 4)) * k, win.y + win.h - 140 * k, w * k, 64 * k});
        exit = {win.x + 177.8f * k, win.y + win.h - 70 * k, 234.4f * k, 64 * k};
        chrome::paper_panel(panel);
    }
    // 11. On a phone a touch on the tabs forgets the barracks' hover.
    if (display::DP > 0)
        for (const Rect& r : rects)
            if (widgets::pointer_in(r.x, r.y, r.w, r.h)) view.hover = Hover{};
    // 12, 13.
    const bool picking = view.picked.side != 2;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = uint8_t(tabs[i]);
        layout.tabs.push_back({kind, rects[i]});
        const bool clicked = tab_button(i18n::tr(LABELS[kind]), kind, rects[i], kind == view.tab);
        if (clicked && !picking && kind != view.tab) {
            audio::cue(audio::CueKind::CastSpell);
            view.switch_to(kind);
            notice.reset();
            if (kind == TAB_MARKET) {
                const auto stock = game.market_here();
                view.selling = !stock || stock->empty();
            } else if (kind == TAB_GARRISON) {
                game.open_garrison();
            }
        }
    }
    layout.exit = exit;
    const bool exit_clicked = tab_button(i18n::tr("Exit"), TAB_EXIT, exit, false) && !picking;

    // 14. The pane.
    ScreenResult from_pane;
    switch (view.tab) {
        case TAB_MAIN:
            if (here) {
                const Rect upper = window_layout::upper(win);
                picture_in(hall_picture(*here), upper);
                chrome::silver_frame({upper.x + 2 * k, upper.y + 2 * k, upper.w - 4 * k, upper.h - 4 * k}, 1);
            }
            from_pane = qm_font::with_face(qm_font::Face::Label, [&] { return hall_offers_in_face(pane); });
            break;
        case TAB_BARRACKS: from_pane = barracks(pane); break;
        case TAB_GARRISON: garrison_pane(pane); break;
        case TAB_STORE: store_pane(pane); break;
        case TAB_SANCTUARY:
            if (!events) from_pane = sanctuary_pane(pane);
            break;
        case TAB_MARKET:
            if (!events) from_pane = market_pane(pane);
            break;
        default: break;
    }
    // 15. The unit card.
    if (view.tab != TAB_STORE) unit_card(pane);
    const Rect upper = window_layout::upper(win);
    chrome::silver_frame({upper.x + 2 * k, upper.y + 2 * k, upper.w - 4 * k, upper.h - 4 * k}, 1);
    // 16, 17.
    window_layout::frame(win);
    widgets::draw_later();
    banner(notice, win, content_x + 572 * k / 2);

    // 18. Escape and closing: an Escape the search field took this frame closes nothing.
    const bool escape_taken = std::exchange(ESCAPE_TAKEN.slot(), false);
    bool close = out.closed || exit_clicked;
    if (!escape_taken && !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) {
        if (view.picked.side != 2) {
            view.picked = Picked{};
            close = false;
        } else {
            close = true;
        }
    }
    // The player's close wins over what the events or the bar chose this frame.
    if (close) {
        notice.reset();
        return Screen(screen::WorldMap{});
    }
    // 19.
    if (events) return events;
    if (from_pane) return from_pane;
    return with_back(bar, view);
}

}  // namespace

}  // namespace ui::building_view
