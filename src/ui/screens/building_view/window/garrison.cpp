// The garrison tab: the building's guards above the squad as two card
// grids, moves and exchanges between them by clicks, drags or Shift+click, the
// hint strip and the question of paying owed wages to take a guard back.
#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/window/grid.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/dragged_unit/dragged_unit.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/screens/items_view/unit_panel/panel.hpp"

namespace ui::building_view {

using shell::Rect;
using rules::town::ServiceError;

namespace {

constexpr shell::Color GARRISON_RED{1.0f, 0.33f, 0.25f, 1}, GARRISON_TEAL{0.4f, 1.0f, 0.8f, 1};

using widgets::shift_held;

// A refusal worded by the install's "Army" section at a line of its own, in
// an interface that is not English; else the English text.
std::string army_refusal(size_t line, std::string_view english) {
    if (i18n::lang() != i18n::Lang::English)
        if (auto t = game_texts::section_line("Army", line); t && !t->empty()) return *t;
    return std::string(i18n::tr(english));
}

// The hint strip's line and whether it refuses the planned move. The source
// is the dragged unit while a drag runs, else the pick; with drag-only
// controls a pick plans a move only onto an empty cell.
std::pair<std::string, bool> garrison_hint(const rules::playthrough::Game& game,
                                           const std::vector<rules::world::Stationed>& garrison, Picked picked,
                                           GridHover G, GridHover S) {
    const bool drag_only = unit_drag::CONTROLS.slot() == unit_drag::Controls::Drag;
    const unit_drag::DragState& drag = unit_drag::DRAG.slot();
    Picked source;
    if (drag.state != 2 && drag.tag <= 1) source = {drag.tag, drag.unit};
    else if (!drag_only || G.kind == 1 || S.kind == 1) source = picked;
    const auto unique = [&](size_t i) { return i == 0 || game.squad[i].named != 0; };
    if (source.side == 0 && source.index < game.squad.size() && G.kind != 2) {
        if (unique(source.index)) return {army_refusal(9, "A unique character cannot be moved into a garrison!"), true};
        if (game.squad[source.index].hp <= 0)
            return {std::string(i18n::tr("A fallen unit cannot be left in a garrison!")), true};
    } else if (source.side == 1 && source.index < garrison.size() && S.kind == 0 && S.index < game.squad.size()) {
        if (unique(S.index)) return {army_refusal(11, "You cannot change places with the selected character!"), true};
        if (game.squad[S.index].hp <= 0)
            return {std::string(i18n::tr("A fallen unit cannot be left in a garrison!")), true};
    }
    const rules::content::Content& c = *game.content;
    const auto label = [&](Picked u) {
        return u.side == 1 ? garrison[u.index].unit.name(c) : game.squad_label(u.index);
    };
    std::optional<Picked> hovered;
    if (G.kind == 0 && G.index < garrison.size()) hovered = Picked{1, G.index};
    else if (S.kind == 0 && S.index < game.squad.size()) hovered = Picked{0, S.index};
    std::optional<std::string> line;
    if (hovered) {
        if (picked.side == 2 || drag_only) line = items_view::army_line(1, label(*hovered));
        else line = items_view::army_line(*hovered == picked ? 0 : 2, label(picked));
    } else if (G.kind == 1) {
        line = items_view::row_text(c.formation, rules::formation::Row(G.row), G.column);
    } else if (S.kind == 1) {
        line = items_view::row_text(c.formation, rules::formation::Row(S.row), S.column);
    }
    return {line.value_or(std::string()), false};
}

// What a guard's take-back costs now: its wage while unpaid.
uint32_t owed(const rules::playthrough::Game& game, const rules::units::Unit& u) {
    return u.unpaid ? uint32_t(std::max<int64_t>(game.content->wage(u.def), 0)) : 0;
}

}  // namespace

void garrison_act(rules::playthrough::Game& game, BuildingView& view, Picked from, GridHover G, GridHover S,
                  std::optional<std::string>& notice) {
    const auto garrison = game.garrison_here();
    if (from.side == 2) {
        if (G.kind == 0) view.picked = {1, G.index};
        else if (S.kind == 0) view.picked = {0, S.index};
        return;
    }
    const rules::formation::Slot g_cell{rules::formation::Row(G.row), G.column},
        s_cell{rules::formation::Row(S.row), S.column};
    auto move = [&](bool moved) {
        view.picked = Picked{};
        if (moved) audio::cue(audio::CueKind::CardMove);
    };
    // a to d: moves inside one grid.
    if (from.side == 1 && G.kind == 0) {
        if (G.index == from.index) return void(view.picked = Picked{});
        return move(game.move_guard(from.index, g_cell));
    }
    if (from.side == 0 && S.kind == 0) {
        if (S.index == from.index) return void(view.picked = Picked{});
        return move(game.move_unit(from.index, s_cell));
    }
    if (from.side == 1 && G.kind == 1) return move(game.move_guard(from.index, g_cell));
    if (from.side == 0 && S.kind == 1) return move(game.move_unit(from.index, s_cell));
    // e to h: between the grids.
    std::optional<ServiceError> e;
    if (from.side == 0 && G.kind == 0) e = game.swap_with_garrison(from.index, G.index, false);
    else if (from.side == 1 && S.kind == 0) e = game.swap_with_garrison(S.index, from.index, true);
    else if (from.side == 0 && G.kind == 1) e = game.leave_in_garrison(from.index, g_cell);
    else if (from.side == 1 && S.kind == 1) e = game.take_from_garrison(from.index, s_cell, false);
    else return;
    using K = ServiceError::Kind;
    if (e && (e->kind == K::Hero || e->kind == K::Named || e->kind == K::Dead)) return;
    view.picked = Picked{};
    if (!e) {
        audio::cue(audio::CueKind::CardMove);
        return;
    }
    if (e->kind == K::Unpaid && from.side == 1) {
        if (game.gold > int64_t(e->price) && from.index < garrison.size()) {
            view.take_back = {from.index, S.row, S.column, e->price, garrison[from.index].unit.def};
        } else {
            notice = service_error(K::CannotAfford, 0);
        }
        return;
    }
    notice = service_error(e->kind, int32_t(e->price));
}

void garrison_pane(Pane& p) {
    Layout& layout = LAYOUT.slot();
    const rules::content::Content& c = *p.game.content;
    const float k = chrome::k();
    const std::vector<rules::world::Stationed> garrison(p.game.garrison_here().begin(), p.game.garrison_here().end());
    BuildingView& v = p.view;
    if ((v.picked.side == 1 && v.picked.index >= garrison.size()) ||
        (v.picked.side == 0 && v.picked.index >= p.game.squad.size()))
        v.picked = Picked{};
    std::vector<const rules::units::Unit*> guards, squad;
    for (const auto& s : garrison) guards.push_back(&s.unit);
    for (const auto& u : p.game.squad) squad.push_back(&u);
    const GridGeom gg = card_grid_size(p.win, c.formation, 35, true),
                   sg = card_grid_size(p.win, c.formation, 334, false);
    const GridHover G = card_grid(p, gg, guards, false,
                                  v.picked.side == 1 ? std::optional(v.picked.index) : std::nullopt, layout.guards);
    const GridHover S =
        card_grid(p, sg, squad, true, v.picked.side == 0 ? std::optional(v.picked.index) : std::nullopt, layout.squad);

    // Tooltip and hint.
    widgets::TipLines tip;
    const shell::Color gold{0.95f, 0.78f, 0.30f, 1}, teal{0.35f, 0.95f, 0.95f, 1}, plain{0.93f, 0.90f, 0.82f, 1};
    auto level_line = [&](const rules::units::Unit& u) {
        return i18n::fill(i18n::tr("Lv {level} · XP {xp}/{need}"),
                          {{"level", u.level}, {"xp", u.xp}, {"need", u.xp_to_next(c)}});
    };
    if (G.kind == 0 && G.index < garrison.size()) {
        const auto& u = garrison[G.index].unit;
        tip = {{u.name(c), gold},
               {level_line(u), teal},
               {i18n::fill(i18n::tr("{hp}/{max} HP, {paid}"),
                           {{"hp", std::max(u.hp, 0)},
                            {"max", u.max_hp(c)},
                            {"paid", std::string(i18n::tr(u.unpaid ? "unpaid" : "paid"))}}),
                plain},
               {i18n::fill(i18n::tr("Units on guard draw no wage and heal {pct}% a day."),
                           {{"pct", c.options.garrison_auto_heal}}),
                {0.65f, 0.62f, 0.55f, 1}}};
    } else if (S.kind == 0 && S.index < p.game.squad.size()) {
        const auto& u = p.game.squad[S.index];
        tip = {{p.game.squad_label(S.index), gold},
               {level_line(u), teal},
               {i18n::fill(i18n::tr("{hp}/{max} HP, wage {wage}"),
                           {{"hp", std::max(u.hp, 0)}, {"max", u.max_hp(c)}, {"wage", p.game.wage(S.index)}}),
                plain}};
    }
    const auto [hint, refusal] = garrison_hint(p.game, garrison, v.picked, G, S);
    hint_strip(p.win, hint, refusal ? GARRISON_RED : GARRISON_TEAL);

    if (v.take_back.row != 3) {
        const float ts = std::max(display::TEXT_SIZE, 1.0f);
        const Rect band = design(p.win, 250, 288.69962f, 584, ts > 1 ? std::max(43.78162f, 12 + 32 * ts) : 43.78162f);
        chrome::fill(band, {0.12f, 0.11f, 0.10f, 0.92f});
        const bool valid = v.take_back.index < garrison.size();
        const std::string name = valid ? garrison[v.take_back.index].unit.name(c) : std::string();
        widgets::text(i18n::fill(i18n::tr("Pay {price} gold to take {name} back?"),
                                 {{"price", v.take_back.price}, {"name", name}}),
                      {0.95f, 0.78f, 0.30f, 1}, band.x + 10 * k, band.y + 28 * k, 18 * k);
        const Rect yes{band.x + band.w - 10 * k - 170 * k * ts - 10 * k * ts, band.y + 6 * k, 85 * k * ts, 32 * k * ts};
        const Rect no{band.x + band.w - 10 * k - 85 * k * ts, band.y + 6 * k, 85 * k * ts, 32 * k * ts};
        layout.yes = yes;
        layout.no = no;
        marble(yes, i18n::tr("Yes"), true);
        marble(no, i18n::tr("No"), true);
        if (button_clicked(yes, true)) {
            audio::cue(audio::CueKind::ButtonDown);
            const TakeBack asked = std::exchange(v.take_back, TakeBack{});
            // Only the guard that was asked about, at the price that was asked.
            if (valid && garrison[asked.index].unit.def == asked.unit_def &&
                owed(p.game, garrison[asked.index].unit) == asked.price) {
                const auto e = p.game.take_from_garrison(
                    asked.index, rules::formation::Slot{rules::formation::Row(asked.row), asked.column}, true);
                if (!e) {
                    p.notice = std::string(i18n::tr("Back in your army."));
                    audio::cue(audio::CueKind::CardMove);
                } else {
                    p.notice = service_error(e->kind, int32_t(e->price));
                }
            }
        } else if (button_clicked(no, true)) {
            audio::cue(audio::CueKind::ButtonDown);
            v.take_back = TakeBack{};
        }
    } else if (const auto [tag, unit] = dragged_unit::follow(p.assets, gg.cell_w); tag <= 1) {
        // A drop acts as a press on what lies under it, from the dragged unit.
        v.picked = {tag, unit};
        garrison_act(p.game, v, v.picked, G, S, p.notice);
    } else if (fresh_press()) {
        if (shift_held()) {
            std::optional<ServiceError> e;
            bool acted = false;
            if (G.kind == 0) e = p.game.take_from_garrison(G.index, std::nullopt, true), acted = true;
            else if (S.kind == 0) e = p.game.leave_in_garrison(S.index, std::nullopt), acted = true;
            if (acted) {
                unit_drag::DRAG.slot().state = 2;
                v.picked = Picked{};
                if (!e) {
                    audio::cue(audio::CueKind::CardMove);
                    p.notice.reset();
                } else {
                    p.notice = service_error(e->kind, int32_t(e->price));
                }
            }
        } else if (unit_drag::CONTROLS.slot() == unit_drag::Controls::Drag) {
            if (G.kind == 0 || S.kind == 0) {
                const Picked hit = G.kind == 0 ? Picked{1, G.index} : Picked{0, S.index};
                v.picked = v.picked == hit ? Picked{} : hit;
                start_garrison_drag(guards, squad, hit.side, hit.index, c);
            } else if ((G.kind == 1 || S.kind == 1) && v.picked.side != 2) {
                garrison_act(p.game, v, v.picked, G, S, p.notice);
            }
        } else {
            const bool none_before = v.picked.side == 2;
            garrison_act(p.game, v, v.picked, G, S, p.notice);
            if (none_before && v.picked.side != 2) start_garrison_drag(guards, squad, v.picked.side, v.picked.index, c);
        }
    }
    if (!tip.empty()) widgets::queue_later(false, tip);
}

}  // namespace ui::building_view
