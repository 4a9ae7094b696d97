// The barracks: recruit cards with their prices and Hire buttons, the
// accounts strip, the hint strip, and the squad's grid with Heal and Raise
// buttons, arrangement by clicks and the card animations.
#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/window/grid.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/kept.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/dialogs/controls.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/dragged_unit/dragged_unit.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"
#include "ui/screens/battle_view/effect.hpp"
#include "ui/screens/items_view/gains.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/map/world_view/events.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

// A recruit's hint in Russian as the install's "Army" section words it at
// its line, the button's label and the unit's name quoted; none in English
// or without the line.
std::optional<std::string> recruit_hint_line(size_t line, std::string_view button, std::string_view name) {
    if (i18n::lang() != i18n::Lang::Russian) return std::nullopt;
    auto t = game_texts::section_line("Army", line);
    if (!t || t->empty()) return std::nullopt;
    const std::string quoted_button = "\"" + std::string(button) + "\"", quoted_name = "\"" + std::string(name) + "\"";
    return dialog::replace_all(dialog::replace_all(*t, "#BUTTON1", quoted_button), "#NAME1", quoted_name);
}

}  // namespace

std::string wages_text(int32_t gold, int32_t mana) {
    std::string s = "- " + std::to_string(gold);
    if (mana >= 1) s += " / " + i18n::fill(i18n::tr("{mana} mana"), {{"mana", mana}});
    return s;
}


widgets::TipLines member_tip(const rules::playthrough::Game& game, size_t i) {
    using qm::data::Stat;
    const rules::content::Content& c = *game.content;
    const rules::units::Unit& u = game.squad[i];
    const rules::units::Stats st = u.stats(c);
    const shell::Color line{0.93f, 0.90f, 0.82f, 1};
    const int32_t need = u.xp_to_next(c);
    const auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const std::string& t : parts) out += (out.empty() ? "" : ", ") + t;
        return out;
    };
    std::vector<std::string> gains;
    if (const qm::data::UnitDef* def = c.try_unit(u.def)) gains = items_view::level_gains(*def);
    widgets::TipLines tip{
        {game.squad_label(i), {0.95f, 0.78f, 0.30f, 1}},
        {i18n::fill(i18n::tr("{level}   next level in {left} XP"),
                    {{"level", i18n::fill(i18n::tr("Lv {level} · XP {xp}/{need}"),
                                          {{"level", u.level}, {"xp", u.xp}, {"need", need}})},
                     {"left", std::max(need - u.xp, 0)}}),
         line},
        {i18n::fill(i18n::tr("Per level: {gains}"),
                    {{"gains", gains.empty() ? std::string(i18n::tr("nothing")) : join(gains)}}),
         line},
        {i18n::fill(i18n::tr("Hits {hp}/{max}   {attack}"),
                    {{"hp", std::max(u.hp, 0)}, {"max", st.max_hp()}, {"attack", plain_new_game::attack_line(st)}}),
         line},
        {i18n::fill(i18n::tr("Defence {blow} melee / {shot} ranged"),
                    {{"blow", st[Stat::DefenceBlow]}, {"shot", st[Stat::DefenceShot]}}),
         line},
        {i18n::fill(i18n::tr("Initiative {ini}   Actions {actions}"),
                    {{"ini", st[Stat::Initiative]}, {"actions", st[Stat::Manevres]}}),
         line},
        {i18n::fill(i18n::tr("Magic prot. life {life}% / elem. {elem}% / death {death}%"),
                    {{"life", st[Stat::ProtectLife]},
                     {"elem", st[Stat::ProtectElemental]},
                     {"death", st[Stat::ProtectDeath]}}),
         line}};
    std::vector<std::string> traits;
    if (st[Stat::Regen] > 0) traits.push_back(i18n::fill(i18n::tr("regen {v}%"), {{"v", st[Stat::Regen]}}));
    if (st[Stat::Vampirizm] > 0) traits.push_back(i18n::fill(i18n::tr("vampirism {v}%"), {{"v", st[Stat::Vampirizm]}}));
    for (const qm::data::Bonus& b : st.abilities) traits.push_back(unit_sheet::bonus_title(b));
    if (!traits.empty()) tip.push_back({join(traits), line});
    if (const int32_t wage = game.wage(i); wage >= 1)
        tip.push_back({i18n::fill(i18n::tr("Daily wage {wage} gold"), {{"wage", wage}}), line});
    return tip;
}

namespace {

constexpr shell::Color GOLD_PRICE{1.00f, 0.82f, 0.42f, 1}, MANA_PRICE{0.55f, 0.72f, 1.00f, 1},
    CREAM{0.96f, 0.91f, 0.76f, 1}, RED{1.00f, 0.33f, 0.25f, 1}, TEAL{0.40f, 1.00f, 0.80f, 1};

uint64_t now_ms() { return uint64_t(std::max(clock::now(), 0.0) * 1000); }

std::optional<std::string> barracks_picture(rules::world::LocationKind kind) {
    using K = rules::world::LocationKind;
    switch (kind) {
        case K::Palace:
        case K::Town: return "BI_Town";
        case K::Castle:
        case K::Fort: return "BI_Castle";
        case K::Church: return "BI_Church";
        case K::Altar:
        case K::Ruins: return "BI_Ruin";
        default: return std::nullopt;
    }
}

// The barracks' picture over the upper pane, none where the pane is drawn instead.
std::optional<chrome::Texture> upper_picture(const rules::world::Location& here, Rect area) {
    const auto name = barracks_picture(here.kind);
    auto pic = name ? chrome::win(*name) : std::nullopt;
    if (pic && pic->w > 0 && area.w > 0) return pic;
    return std::nullopt;
}

// Design y of the recruit cards, higher for larger text.
float cards_y() { return 73.77169f - 36 * (std::max(display::TEXT_SIZE, 1.0f) - 1); }

void accounts(Pane& p) {
    const float k = chrome::k();
    const Rect strip = design(p.win, 256, 240.93785f, 572, 47.761765f);
    chrome::fill(strip, {0.10f, 0.06f, 0.03f, 0.55f});
    chrome::silver_frame(strip, 1);
    const std::string wages = wages_text(p.game.daily_wages(), p.game.daily_mana_wages());
    const std::string values[3] = {std::to_string(p.game.gold), wages, "+ " + std::to_string(p.game.daily_income())};
    const std::string labels[3] = {source_text("Army", "Gold", "Money"), source_text("Army", "Payment", "Army wages"),
                                   source_text("Army", "Incom", "Income")};
    static constexpr uint8_t ICONS[3] = {0, 3, 2};
    for (int g = 0; g < 3; ++g) {
        const float x = strip.x + float(g) * strip.w / 3;
        if (g > 0) widgets::line(x, strip.y + 3 * k, x, strip.y + strip.h - 3 * k, 1, {0.60f, 0.55f, 0.45f, 0.60f});
        dialog::resource_icon(ICONS[g], x + 34 * k, strip.y + strip.h / 2, 40 * k);
        qm_font::with_face(qm_font::Face::Label, [&] {
            const float room = std::max(strip.w / 3 - 66 * k, 1.0f);
            const float size = widgets::fit_size(labels[g], room, 14 * k);
            widgets::shadow_text(widgets::ellipsize(labels[g], room, size), {0.85f, 0.90f, 0.45f, 1}, x + 62 * k,
                                 strip.y + 19 * k, size);
            widgets::text(values[g], CREAM, x + 62 * k, strip.y + 39 * k, 16 * k);
        });
    }
}

}  // namespace

bool barracks_covers_upper(const Pane& p) {
    const rules::world::Location* here = p.game.service_location();
    if (!here) return false;
    const auto pic = upper_picture(*here, window_layout::upper(p.win));
    return !pic || pic->opaque;
}

ScreenResult barracks(Pane& p) {
    const rules::world::Location* here = p.game.service_location();
    if (!here) return std::nullopt;
    Layout& layout = LAYOUT.slot();
    const rules::content::Content& c = *p.game.content;
    const float k = chrome::k(), ts = std::max(display::TEXT_SIZE, 1.0f);
    const std::vector<rules::world::Recruit> offers = here->recruits;
    const bool hires = here->hires(c);
    const uint64_t now = now_ms();

    // The picture.
    const Rect area = window_layout::upper(p.win);
    if (auto pic = upper_picture(*here, area)) {
        const float sh = std::min(float(pic->w) * area.h / area.w, float(pic->h));
        const float sy = std::max(float(pic->h) - sh, 0.0f) / 2;
        sharp::draw(pic->id, area.x, area.y, {1, 1, 1, 1},
                    sharp::DrawParams::sized(area.w, area.h, Rect{0, sy, float(pic->w), sh}));
    } else {
        chrome::fill_kept(area, {0.30f, 0.20f, 0.12f, 1});
    }
    chrome::silver_frame(area, 1);
    if (offers.empty()) {
        const std::string none(i18n::tr("No recruits here."));
        widgets::shadow_centered(none, CREAM, area.x + area.w / 2, area.y + 90 * k + 18 * k, 18 * k);
    }

    // Recruit cards.
    std::string hint;
    shell::Color hint_colour = TEAL;
    const std::vector<float> xs = recruit_xs(offers.size());
    const std::string hire_label = source_text("Army", "HireArmy", "Hire");
    for (size_t i = 0; i < xs.size(); ++i) {
        const rules::world::Recruit& offer = offers[i];
        const Rect card = design(p.win, xs[i], cards_y(), 88, 87.56323f);
        layout.recruits.push_back(card);
        const Rect portrait{card.x, card.y, card.w, 128 * k};
        game_look::unit_shadow(card, portrait.h >= card.h && p.assets.portrait_opaque(offer.unit));
        p.assets.draw_portrait(offer.unit, false, portrait);
        chrome::outline(card, 1, {0.85f, 0.85f, 0.85f, 0.90f});
        if (display::DP > 0) widgets::note_finger_target(card);
        const bool none_left = offer.stock && *offer.stock <= 0;
        const std::string name = c.try_unit(offer.unit) ? std::string(c.try_unit(offer.unit)->name) : std::string();
        const float paper_h = 36 * ts * k;
        if (widgets::pointer_in(card.x, card.y, card.w, card.h)) {
            chrome::card_highlight(card, 4, now);
            p.view.hover = Hover{0, offer.unit};
            if (none_left) {
                hint = recruit_hint_line(10, hire_label, name)
                           .value_or(std::string(i18n::tr("No units of this type are left for hire!")));
                hint_colour = RED;
            } else {
                hint = recruit_hint_line(8, hire_label, name)
                           .value_or(
                               i18n::fill(i18n::tr("Click the \"{button}\" button to hire \"{name}\" into your army"),
                                          {{"button", hire_label}, {"name", name}}));
                hint_colour = TEAL;
            }
        }
        const auto [price, in_mana] = p.game.hire_price(offer.unit);
        const bool can = hires && !none_left && (in_mana ? p.game.mana : p.game.gold) >= price &&
                         p.game.squad.size() < p.game.max_squad();
        const float bh = 17 * ts * k;
        const float lw =
            widgets::measure(hire_label, std::clamp(17 * k * ts, 11.0f, std::max(18 * k * ts, 11.0f))).width;
        const float bw = std::max(88 * k - 8 * k, 8 * k + lw);
        const Rect paper{card.x, card.y + card.h, card.w, paper_h};
        chrome::surface_alpha(paper, 4, 1);
        const Rect button{card.x + (card.w - bw) / 2, card.y + card.h + 2 * k, bw, bh};
        layout.hire.push_back(button);
        const bool clicked = game_look::pill_button(button, hire_label, can, true);
        const std::string price_line = i18n::fill(i18n::tr("Price {price}"), {{"price", price}});
        widgets::shadow_centered(price_line, in_mana ? MANA_PRICE : GOLD_PRICE, card.x + card.w / 2,
                                 button.y + bh + 13 * k * ts, 12 * k * ts);
        if (clicked && can) {
            audio::ON_RELEASE.slot() = audio::Cue{uint8_t(audio::CueKind::Gold), 0};
            if (const auto refused = p.game.hire(offer.unit)) {
                using E = rules::playthrough::HireError;
                p.notice = std::string(i18n::tr(*refused == E::SquadFull       ? "Your army is full."
                                                : *refused == E::NotEnoughGold ? "You cannot afford it."
                                                                               : "Not offered here."));
            } else {
                audio::cue(audio::CueKind::CardMove);
                p.view.fx = CardFx{0, p.game.squad.size() - 1, i, 0, 0, 0, now};
                p.notice = i18n::fill(i18n::tr("{name} joins your army."), {{"name", name}});
            }
        }
    }
    accounts(p);
    hint_strip(p.win, hint, hint_colour);

    // The squad's grid.
    const GridGeom g = card_grid_size(p.win, c.formation, 334, false);
    const bool heals = p.game.heals_here(), raises = p.game.resurrects_here();
    const std::optional<float> t = fx_progress(p.view.fx, now);
    const bool running = t.has_value();
    struct Pressed {
        uint8_t kind = 2;  // 0 member, 1 empty cell
        size_t index = 0;
        rules::formation::Slot slot;
    } pressed;
    std::optional<std::pair<bool, size_t>> request;  // raise?, member
    widgets::TipLines tip;
    bool hovered_any = false;
    std::optional<size_t> hovered_member;
    for (const GridCell& cell : g.cells) {
        const bool taken = std::any_of(p.game.squad.begin(), p.game.squad.end(),
                                       [&](const rules::units::Unit& u) { return u.slot == cell.slot; });
        if (!taken) {
            game_look::empty_cell(cell.rect, uint8_t(cell.slot.row), true);
            if (display::DP > 0) widgets::note_finger_target(cell.rect);
            if (widgets::pointer_in(cell.rect.x, cell.rect.y, cell.rect.w, cell.rect.h)) {
                hovered_any = true;
                if (fresh_press()) pressed = {1, 0, cell.slot};
            }
        }
    }
    const size_t picked = p.view.picked.side == 0 && p.view.picked.index < p.game.squad.size() ? p.view.picked.index
                                                                                               : SIZE_MAX;
    for (size_t i = 0; i < p.game.squad.size(); ++i) {
        const rules::units::Unit& u = p.game.squad[i];
        const auto at =
            std::find_if(g.cells.begin(), g.cells.end(), [&](const GridCell& gc) { return gc.slot == u.slot; });
        if (at == g.cells.end()) continue;
        Rect cell = at->rect;
        layout.squad.push_back({i, cell});
        if (running && (p.view.fx.kind == 0 || p.view.fx.kind == 2) && p.view.fx.unit == i) {
            float sx = p.view.fx.from_x, sy = p.view.fx.from_y;
            if (p.view.fx.kind == 0 && p.view.fx.from < xs.size()) {
                const Rect from = design(p.win, xs[p.view.fx.from], cards_y(), 88, 87.56323f);
                sx = from.x, sy = from.y;
            }
            cell.x = std::round(sx + *t * (cell.x - sx));
            cell.y = std::round(sy + *t * (cell.y - sy));
        }
        const Rect sq = card_square(cell);
        game_look::unit_shadow(sq, p.assets.portrait_opaque(u.def));
        p.assets.draw_portrait(u.def, false, sq);
        game_look::wounds(sq, float(u.hp), float(u.max_hp(c)));
        chrome::outline(sq, 1, {0.85f, 0.85f, 0.85f, 0.80f});
        const Rect strip{cell.x, cell.y + sq.h, cell.w, std::max(cell.h - sq.h, 0.0f)};
        const auto heal = heals ? p.game.heal_price(i) : std::nullopt;
        const auto raise = !heal && raises ? p.game.resurrect_price(i) : std::nullopt;
        if (heal || raise) {
            const auto [price, in_mana] = heal ? *heal : *raise;
            chrome::surface_alpha(strip, 4, 1);
            float top = strip.y + 3 * k;
            if (ts > 1) top = std::min(top, strip.y + strip.h - 3 * k - 13 * k * ts - 17 * k * ts);
            const Rect b{cell.x + 4 * k, top, cell.w - 8 * k, 17 * k * ts};
            layout.heal.push_back({i, b});
            const std::string label = heal ? source_text("Army", "CureArmy", "Heal")
                                           : source_text("Army", "ResurrectArmy", "Raise");
            const bool enabled = (in_mana ? p.game.mana : p.game.gold) >= price;
            if (game_look::pill_button(b, label, enabled, false) && enabled) request = {bool(raise), i};
            widgets::shadow_centered(i18n::fill(i18n::tr("Price {price}"), {{"price", price}}), GOLD_PRICE,
                                     strip.x + strip.w / 2, b.y + b.h + 13 * k * ts, 12 * k * ts);
        } else {
            unit_sheet::unit_strip(strip, u, c,
                                   {p.game.hero_building_defence(), false,
                                    uint8_t(i == 0    ? 1
                                            : u.named ? 2
                                                      : 0)});
        }
        if (u.hp < 1) game_look::death_veil(sq);
        else if (u.unpaid)
            game_look::badge("sign-payment", {0.90f, 0.16f, 0.22f, 1}, sq.x + sq.w - 12 * k, sq.y + 12 * k, 20 * k);
        unit_sheet::card_signs(sq, u, i != 0 && u.promotion_sign(c, false), p.game.now(), c);
        if (dragged(0, i)) chrome::fill(cell, {0, 0, 0, 0.55f});
        if (running && p.view.fx.kind == 1 && p.view.fx.unit == i) battle_view::draw_effect(c, 4, sq, *t);
        if (display::DP > 0) widgets::note_finger_target(sq);
        if (i == picked) chrome::card_highlight(sq, 4, now);
        if (widgets::pointer_in(sq.x, sq.y, sq.w, sq.h)) {
            if (i != picked) chrome::card_highlight(sq, 1, now);
            hovered_any = true;
            hovered_member = i;
            if (fresh_press()) pressed = {0, i, u.slot};
            tip = member_tip(p.game, i);
        }
    }
    // Arrangement by clicks or drags; presses wait while a card still moves.
    std::vector<const rules::units::Unit*> members;
    for (const auto& u : p.game.squad) members.push_back(&u);
    auto drag_start = [&](size_t i) { start_garrison_drag({}, members, 0, i, c); };
    auto slide_to = [&](size_t who, rules::formation::Slot to_slot) {
        p.view.picked = Picked{};
        audio::cue(audio::CueKind::CardMove);
        const auto old = std::find_if(g.cells.begin(), g.cells.end(),
                                      [&](const GridCell& gc) { return gc.slot == p.game.squad[who].slot; });
        const auto to =
            std::find_if(g.cells.begin(), g.cells.end(), [&](const GridCell& gc) { return gc.slot == to_slot; });
        if (old != g.cells.end() && to != g.cells.end() && p.game.move_unit(who, to_slot)) {
            const float d = std::hypot(to->rect.x - old->rect.x, to->rect.y - old->rect.y);
            CardFx fx;
            fx.kind = 2;
            fx.unit = who;
            fx.from_x = old->rect.x;
            fx.from_y = old->rect.y;
            fx.duration = slide_ms(d, k);
            fx.start = now;
            p.view.fx = fx;
        }
    };
    if (pressed.kind != 2 && !running) {
        const bool has_pick = picked != SIZE_MAX;
        if (unit_drag::CONTROLS.slot() == unit_drag::Controls::Drag) {
            if (pressed.kind == 1) {
                if (has_pick) slide_to(picked, pressed.slot);
            } else {
                p.view.picked = pressed.index == picked ? Picked{} : Picked{0, pressed.index};
                drag_start(pressed.index);
            }
        } else if (!has_pick) {
            if (pressed.kind == 0) {
                p.view.picked = {0, pressed.index};
                drag_start(pressed.index);
            }
        } else if (pressed.kind == 1) {
            slide_to(picked, pressed.slot);
        } else if (pressed.index != picked) {
            p.view.picked = Picked{};
            audio::cue(audio::CueKind::CardMove);
            (void)p.game.move_unit(picked, pressed.slot);
        } else {
            p.view.picked = Picked{};
            drag_start(pressed.index);
        }
    }
    // What the unit card shows.
    if (p.view.hover.kind != 0 || !std::any_of(layout.recruits.begin(), layout.recruits.end(),
                                               [](const Rect& r) { return widgets::pointer_in(r.x, r.y, r.w, r.h); })) {
        if (hovered_any) {
            if (p.view.picked.side == 0)
                p.view.hover = Hover{1, uint32_t(hovered_member.value_or(p.view.picked.index))};
            else p.view.hover = Hover{};
        }
    }
    // A squad member dropped on a cell goes there.
    pan_frame::drag_source(cells_box(g));
    if (const auto [tag, unit] = dragged_unit::follow(p.assets, g.cell_w); tag == 0) {
        const mapped::Point at = frame_input::pointer();
        const auto cell = std::find_if(g.cells.begin(), g.cells.end(), [&](const GridCell& gc) {
            return at.x >= gc.rect.x && at.x < gc.rect.x + gc.rect.w && at.y >= gc.rect.y &&
                   at.y < gc.rect.y + gc.rect.h;
        });
        if (cell != g.cells.end()) {
            (void)p.game.move_unit(unit, cell->slot);
            p.view.picked = Picked{};
        }
    }
    ScreenResult result;
    if (request) {
        const size_t i = request->second;
        const std::string name = p.game.squad[i].name(c);
        auto done = request->first ? p.game.resurrect(i) : p.game.heal(i);
        if (!done) {
            p.notice = service_error(done.error().kind, int32_t(done.error().price));
        } else {
            audio::cue(audio::CueKind::Cure);
            p.view.fx = CardFx{1, i, 0, 0, 0, 0, now};
            p.notice =
                i18n::fill(i18n::tr(request->first ? "{name} rises again." : "{name} is healed."), {{"name", name}});
            result = map_screen(world_view::handle_events(p.game, std::move(done.value()), p.notice, p.dialogs));
        }
    }
    if (!tip.empty()) widgets::queue_later(false, tip);
    return result;
}

}  // namespace ui::building_view
