#include "ui/screens/items_view/squad/squad.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/screens/battle_view/effect.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/evo_tree/evo_tree.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/item_filter/item_filter.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/screens/items_view/gains.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/pack/pack.hpp"
#include "ui/screens/items_view/squad/cells.hpp"
#include "ui/screens/items_view/unit_panel/panel.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/map/render_cache/kept_frame.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/kit/controls/dragged_unit/dragged_unit.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/map/world_view/book_slots.hpp"

namespace ui::items_view {

using rules::formation::Slot;
using shell::Color;
using shell::Rect;
using unit_drag::Controls;

FormationGrid formation_grid(const rules::formation::Formation& f) {
    FormationGrid g;
    if (f.columns == 4 || f.columns == 6) g.rows = 2;
    else g.rows = f.with_reserve ? 3 : 2;
    g.columns = (f.columns == 4 && f.with_reserve) || f.columns == 6 ? 6 : std::max<size_t>(f.columns, 1);
    for (const auto row : f.rows())
        for (uint8_t c = 0; c < f.columns; ++c)
            if (f.contains(row, c)) {
                g.cells.push_back({row, c});
                const auto [dr, dc] = f.display(row, c);
                g.rows = std::max<size_t>(g.rows, size_t(dr) + 1);
                g.columns = std::max<size_t>(g.columns, size_t(dc) + 1);
            }
    return g;
}

float cell_scale(const FormationGrid& g, float k, float H) {
    const float R = float(std::max<size_t>(g.rows, 1)), C = float(std::max<size_t>(g.columns, 1));
    const float kk = std::max(k, 1e-6f);
    float d = std::min(2 / R, 1.0f);
    d = std::min(d, 6 / C);
    d = std::min(d, (586 * kk - 16 * kk) / (kk * (C * 96 - 8)));
    d = std::min(d, std::max(H - 16 * kk, 0.0f) / (kk * ((R - 1) * 133 + 128)));
    return std::max(d, 0.01f);
}

ClickAction resolve_click(ArmySelection& sel, const FormationClick& c, Controls mode) {
    if (!sel.picked) {
        if (c.card) {
            sel.picked = sel.opened = *c.card;
            return ClickAction::Pick;
        }
        sel = {};
        return ClickAction::Clear;
    }
    if (c.card && *c.card == *sel.picked) {
        sel.picked.reset();
        return ClickAction::Unpick;
    }
    if (c.card) {
        if (mode == Controls::Drag) {
            sel.picked = sel.opened = *c.card;
            return ClickAction::PickOther;
        }
        sel = {};
        return ClickAction::Swap;
    }
    sel.opened = sel.picked;
    return ClickAction::Move;
}

std::pair<std::string, Color> hint_line(const HintInputs& in) {
    const Color notice_c = in.holding ? Color{1.0f, 0.404f, 0.376f, 1} : Color{1.0f, 0.82f, 0.42f, 1};
    if (in.notice && !in.notice->empty()) return {*in.notice, notice_c};
    if (in.refusal) return {*in.refusal, notice_c};
    const Color info_c = qm_font::MODE.slot() == qm_font::FontMode::Original ? Color{0.608f, 1.0f, 0.608f, 1}
                                                                             : Color{1.0f, 0.55f, 0.25f, 1};
    if (in.info) return {*in.info, info_c};
    if (in.panel_open) return {std::string(i18n::tr("Click a unit to select it; Esc returns")), info_c};
    if (in.mode == Controls::Clicks)
        return {
            std::string(i18n::tr("Click an item to pick it up, then a unit, a slot or a cell to put it; Esc returns")),
            info_c};
    return {std::string(i18n::tr("Click an item to pick it up, then a unit to give it; drag a unit to another cell to "
                                 "move it; Esc returns")),
            info_c};
}

namespace {

uint64_t now_ms() { return uint64_t(std::max(clock::now(), 0.0) * 1000); }

bool hit(Rect r) {
    if (widgets::BLOCKED.slot()) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

bool click_now(Rect r) {
    return hit(r) && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot() &&
           (widgets::clicked() || widgets::tapped_in(r));
}

// A pulled item released over the hovered card.
bool dropped_here() { return item_pull::DROP.slot() && !frame_input::SWALLOWED.slot(); }

uint8_t hero_class(uint32_t def) { return def >= 1 && def <= 3 ? uint8_t(def - 1) : 3; }

void arm_drag(const rules::playthrough::Game& game, size_t u) {
    if (!unit_drag::drags(unit_drag::CONTROLS.slot())) {
        unit_drag::DRAG.slot().state = 2;
        return;
    }
    const auto& unit = game.squad[u];
    const mapped::Point p = frame_input::pointer();
    unit_drag::DRAG.slot() = {u, p.x, p.y, unit.def, unit.hp, unit.max_hp(*game.content), 0, unit.hp < 1, 0};
}

// The sheet's frame as a picture: drawn again when a hover, a pick, a drag
// or a notice changes what it draws.
constinit local::Local<render_cache::KeptFrame> KEPT{[] { return render_cache::KeptFrame(); }};

// The sheet over the picture behind, whose answer is `behind` unless the
// sheet closes.
ScreenResult sheet(rules::playthrough::Game& game, const assets::Assets& assets, ArmySelection& sel,
                   uint64_t& pack_scroll, std::optional<std::string>& notice, bool was_blocked,
                   const ScreenResult& behind) {
    const auto& content = *game.content;
    if (sel.picked && *sel.picked >= game.squad.size()) sel.picked.reset();
    if (sel.opened && *sel.opened >= game.squad.size()) sel.opened.reset();
    const uint64_t now = now_ms();
    if (advance(game, now, sel, notice)) widgets::BLOCKED.slot() = true;
    const Controls mode = unit_drag::CONTROLS.slot();

    const float k = chrome::k(), TS = std::max(display::TEXT_SIZE, 1.0f), e = (TS - 1) * 30;
    const bool phone = display::DP > 0 && window_layout::portrait();
    const Rect win = window_layout::window();
    const shell::Vec2 o{win.x, win.y};
    const auto at = [&](float x, float y, float w, float h) { return window_layout::at(o, x, y, w, h); };
    SquadLayout& layout = SQUAD_LAYOUT.slot();
    layout = SquadLayout{};
    layout.window = win;
    world_view::hidden_backdrop_covered();
    const game_look::WindowOut out =
        game_look::window_styled(win, army_text("Title", "The hero's characteristics and army"), 0, true);
    bool closed = out.closed;
    closed = close_button(win, true) || closed;
    const Rect up = window_layout::upper(win);
    chrome::silver_frame({up.x + 2 * k, up.y + 2 * k, up.w - 4 * k, up.h - 4 * k}, 1);
    const Rect army = at(248, 327.35f, 586, 270.65f);
    chrome::silver_frame({army.x + 2 * k, army.y + 2 * k, army.w - 4 * k, army.h - 4 * k}, 1);

    // The unit card.
    size_t shown = 0;
    if (sel.picked) shown = *sel.picked;
    else if (LAST_UNIT.slot() && *LAST_UNIT.slot() < game.squad.size()) shown = *LAST_UNIT.slot();
    const bool panel_open = sel.opened && *sel.opened != 0;
    const rules::units::Unit& real = game.squad[shown];
    std::optional<rules::units::Unit> fresh;
    if (panel_open && PREVIEW.slot() && content.try_unit(*PREVIEW.slot())) {
        fresh = rules::units::Unit::create(content, *PREVIEW.slot(), real.slot);
        fresh->heal_full(content);
    }
    const rules::units::Unit& u = fresh ? *fresh : real;
    rules::units::Stats stats = u.stats(content);
    const int32_t bonus = fresh ? 0 : game.hero_building_defence();
    if (!fresh) {
        stats[qm::data::Stat::DefenceBlow] += bonus;
        stats[qm::data::Stat::DefenceShot] += bonus;
    }
    auto lines = potion_status(content, u.potions);
    if (!fresh && shown != 0 && u.battle_disabled)
        lines.push_back({std::string(i18n::tr("Not fighting")), {1.0f, 0.7f, 0.25f, 1}});
    if (content.experimental.two_potions)
        lines.push_back({i18n::fill(i18n::tr("Potions before next battle: {used}/2"),
                                    {{"used", std::to_string(unsigned(u.potions_drunk))}}),
                         {0.45f, 0.7f, 1.0f, 1}});
    const std::string label = fresh ? u.name(content) : game.squad_label(shown);
    int32_t wage = game.wage(shown);
    if (fresh) wage = int32_t(content.wage(u.def));
    unit_sheet::Sheet sheet{.lines = lines,
                            .worn = fresh ? rules::units::Cells{} : u.items,
                            .label = label,
                            .stats = stats,
                            .base = stats,
                            .unit = u.def,
                            .level = uint32_t(std::max(u.level, 0)),
                            .xp = u.xp,
                            .xp_need = u.xp_to_next(content),
                            .hp = u.hp,
                            .bleeding = 0,
                            .power = stats[qm::data::Stat::MagicPower],
                            .wage = wage,
                            .defence_bonus = bonus,
                            .golden_label = !fresh && u.named != 0,
                            .second_row = u.slot.row == rules::formation::Row::Back,
                            .unpaid = !fresh && u.unpaid,
                            .hero_class = hero_class(u.def)};
    unit_sheet::Hover card_hover;
    unit_sheet::Clicked worn;
    qm_font::with_face(qm_font::Face::Regular, [&] {
        if (phone)
            qm_font::with_legacy_metrics([&] {
                worn = unit_sheet::draw_band_in_face(assets, content, {win.x + 2 * k, win.y + 28 * k, 586 * k, 420 * k},
                                                     sheet, true, card_hover);
            });
        else
            worn = unit_sheet::draw_in_face(assets, content, {win.x + 2 * k, win.y + 27 * k, 244 * k, 571 * k},
                                            {win.x + 2 * k, win.y + 27 * k, 244 * k, 571 * k}, sheet, true, card_hover);
    });
    bool own_item = false;
    if (worn && !fresh) {
        const bool was_empty = !game.held_item;
        notice = worn_press(game, shown, worn->first, shift_down());
        if (was_empty && game.held_item) item_pull::start(worn->second);
    }
    if (card_hover.present && !fresh && real.hp > 0)
        for (size_t c = 0; c < real.items.size(); ++c)
            if (real.items[c] == card_hover.item && c < real.personal) own_item = true;

    // The divider.
    if (!phone) chrome::fill({win.x + 247 * k, win.y + 27 * k, 1.5f * k, win.h - 27 * k - 2}, {0.8f, 0.8f, 0.84f, 1});
    else window_layout::seam(win);

    // The right pane.
    ItemHover pack_hover;
    std::optional<std::string> info;
    bool search_active = false;
    if (panel_open) {
        widgets::clear_focus();
        info = unit_panel(game, assets, win, *sel.opened, sel, notice, now).info;
    } else {
        const auto cells = item_filter::row_cells(at(258, 30.985f, 568, (e + 30) * 0.9950367f));
        const std::vector<Rect> groups(cells.begin(), cells.begin() + 8);
        const uint8_t group = item_filter::group_row(content, assets, groups, 8, GROUP.slot());
        uint8_t order = SORT.slot();
        if (hit(cells[8]) && widgets::right_clicked()) order = uint8_t((order + 1) % 5);
        if (group != GROUP.slot() || order != SORT.slot()) {
            GROUP.slot() = group;
            SORT.slot() = order;
            pack_scroll = 0;
        }
        const Listed listed = listed_items(game, GROUP.slot(), SORT.slot(), FILTER.slot());
        size_t in_group = listed_items(game, GROUP.slot(), 0, "").size();
        const auto keys = item_filter::search_button("army:pack-filter", FILTER.slot(), cells[8],
                                                     {keymap::key_for(keymap::Action::HeroArmy),
                                                      keymap::key_for(keymap::Action::Music)},
                                                     listed.size(), in_group, SORT.slot());
        search_active = keys.active;
        const bool use_list = FILTER.slot().find_first_not_of(" \t") != std::string::npos || GROUP.slot() != 0 ||
                              SORT.slot() != 0;
        std::vector<size_t> list;
        for (const auto& [index, item] : listed) list.push_back(index);
        const Rect pack = at(258, e + 66, 568, 230 - e);
        layout.pack = pack;
        if (auto press = pack_view(game, assets, pack, pack_scroll, pack_hover, use_list ? &list : nullptr)) {
            const bool was_empty = !game.held_item;
            notice = pack_click(game, press->valid, press->index, shift_down());
            if (was_empty && game.held_item) item_pull::start(press->cell);
        }
        if (keys.submitted && !game.held_item && !listed.empty()) {
            const auto moved = game.press_pack(listed.front().first);
            if (!std::holds_alternative<rules::items::pack_press::Nothing>(moved))
                item_sound(content, listed.front().second);
        }
    }

    // The formation.
    const Rect strip = at(248, 298.65f, 586, 28.7f);
    layout.strip = strip;
    chrome::army_divider_fill(strip);
    const FormationGrid grid = formation_grid(content.formation);
    float H = 270.65f * k;
    if (phone) H -= 64 * (TS - 1) * k;
    const float d = cell_scale(grid, k, H);
    const float cw = std::round(k * d * 88), ch = std::round(k * d * 128), px = k * d * 96, py = k * d * 133;
    const float left = std::round(army.x + (586 * k - (float(grid.columns) * 96 * d * k - 8 * d * k)) / 2);
    const std::vector<SquadCell> placed =
        collect(squad_cells(content.formation, content.formation.rows(), left, px, py, win, cw, ch));
    const auto cell_rect = [&](Slot s) {
        for (const SquadCell& c : placed)
            if (c.row == uint8_t(s.row) && c.col == s.col) return Rect{c.x, c.y, c.w, c.h};
        return Rect{left, army.y, cw, ch};
    };
    const auto unit_at = [&](Slot s) -> std::optional<size_t> {
        for (size_t i = 0; i < game.squad.size(); ++i)
            if (game.squad[i].slot == s) return i;
        return std::nullopt;
    };
    FormationClick clicked;
    std::optional<size_t> hovered_unit;
    std::optional<Slot> hovered_cell;
    for (const Slot& s : grid.cells) {
        const Rect r = cell_rect(s);
        layout.cells.push_back({s, r});
        if (unit_at(s)) continue;
        game_look::empty_cell(r, uint8_t(s.row), true);
        if (display::DP > 0) widgets::note_finger_target(r);
        if (hit(r)) {
            if (!hovered_cell) hovered_cell = s;
            if (click_now(r)) clicked.empty = s;
        }
    }
    if (unit_drag::drags(mode))
        pan_frame::drag_grid(
            {content.formation, left, win.y + k * pane_offset() + k * 8, px, py, cw, ch, uint8_t(grid.rows), false});
    const Move& mv = MOVE.slot();
    const unit_drag::DragState& drag = unit_drag::DRAG.slot();
    for (size_t i = 0; i < game.squad.size(); ++i) {
        const auto& unit = game.squad[i];
        Rect r = cell_rect(unit.slot);
        if (mv.active && mv.unit == i) {
            const float t =
                std::min(float(now - std::min(now, mv.start)) / float(std::max<uint64_t>(mv.duration, 1)), 1.0f);
            r.x = std::round(mv.from_x + t * (r.x - mv.from_x));
            r.y = std::round(mv.from_y + t * (r.y - mv.from_y));
        }
        const Rect sq{r.x, r.y, r.w, r.w};
        game_look::unit_shadow(r);
        assets.draw_portrait(unit.def, false, sq);
        const int32_t max_hp = unit.max_hp(content);
        game_look::wounds(sq, float(unit.hp), float(max_hp));
        chrome::outline(sq, 1, {0.85f, 0.85f, 0.85f, 0.8f});
        unit_sheet::unit_strip({r.x, r.y + r.w, r.w, r.h - r.w}, unit, content,
                               {game.hero_building_defence(), sel.picked == i,
                                uint8_t(i == 0       ? 1
                                        : unit.named ? 2
                                                     : 0)});
        if (unit.hp < 1) game_look::death_veil(sq);
        else if (unit.unpaid)
            game_look::badge("sign-payment", {0.9f, 0.16f, 0.22f, 1}, r.x + r.w - 12 * k, r.y + 12 * k, 20 * k);
        if (i != 0 && unit.battle_disabled) {
            chrome::fill(sq, {0, 0, 0, 0.48f});
            const std::string nf(i18n::tr("Not fighting"));
            const float size = 10 * k, w = widgets::measure(nf, size).width;
            widgets::shadow_text(nf, {1.0f, 0.7f, 0.25f, 1}, sq.x + (sq.w - w) / 2, r.y + r.w - 5 * k, size);
        }
        unit_sheet::card_signs(sq, unit, unit.promotion_sign(content, i == 0), game.now(), content);
        const UnitEffect& fx = UNIT_EFFECT.slot();
        if (fx.mode != 2 && fx.unit.index == i)
            battle_view::draw_effect(content, fx.kind, sq,
                                     float(now - std::min(now, fx.start)) / float(std::max<uint64_t>(fx.duration, 1)));
        const Promotion& pr = PROMOTION.slot();
        if (pr.state != 2 && pr.unit.index == i)
            game_look::xp_glow(sq, float(((now - std::min(now, pr.start)) / 3) % 512));
        if (drag.state == 1 && drag.unit == i) chrome::fill(r, {0, 0, 0, 0.55f});
        if (display::DP > 0) widgets::note_finger_target(r);
        if (hit(r)) {
            hovered_unit = i;
            PREVIEW.slot().reset();
            LAST_UNIT.slot().reset();
            if (game.held_item) chrome::card_highlight(sq, game.held_refusal(i) ? 3 : 1, now);
            else if (sel.picked != i) game_look::glow_frame(sq, {0.35f, 0.55f, 1.0f, 0.9f}, false);
            if (click_now(r) || (game.held_item && dropped_here())) clicked.card = i;
        }
        if (sel.picked == i) game_look::glow_frame(sq, {0.35f, 1.0f, 0.35f, 1}, true);
    }

    // The click.
    if ((clicked.card || clicked.empty) && !mv.active) {
        if (game.held_item && clicked.card) {
            const size_t to = *clicked.card;
            const uint32_t item = *game.held_item;
            const auto given = game.give_held(to);
            const std::string name = game.squad[to].name(content);
            using namespace rules::items::give;
            if (const auto* dr = std::get_if<Drunk>(&given)) {
                audio::cue(audio::CueKind::Cure);
                UNIT_EFFECT.slot() = UnitEffect{5, *mark_of(game, to), now, 420, 0};
                const auto* potion = content.try_item(item);
                notice = potion && rules::items::lasts(*potion)
                             ? i18n::fill(i18n::tr("{name} drinks it. The effect lasts until the next battle ends."),
                                          {{"name", name}})
                             : i18n::fill(i18n::tr("{name} drinks it: +{healed} hits."),
                                          {{"name", name}, {"healed", std::to_string(dr->healed)}});
            } else if (std::holds_alternative<Worn>(given)) {
                item_sound(content, item);
            } else if (const auto* no = std::get_if<Refused>(&given)) {
                notice = equip_error(no->error);
            }
        } else {
            notice.reset();
            const std::optional<size_t> picked = sel.picked;
            switch (resolve_click(sel, clicked, mode)) {
                case ClickAction::Pick:
                case ClickAction::Unpick:
                case ClickAction::PickOther: arm_drag(game, *clicked.card); break;
                case ClickAction::Swap: {
                    audio::cue(audio::CueKind::CardMove);
                    game.move_unit(*picked, game.squad[*clicked.card].slot);
                    break;
                }
                case ClickAction::Move: {
                    const Rect from = cell_rect(game.squad[*picked].slot), to = cell_rect(*clicked.empty);
                    audio::cue(audio::CueKind::CardMove);
                    if (game.move_unit(*picked, *clicked.empty))
                        MOVE.slot() = Move{true,   *picked, from.x,
                                           from.y, now,     move_ms(std::hypot(to.x - from.x, to.y - from.y), k)};
                    break;
                }
                case ClickAction::Clear: break;
            }
        }
    }

    // The hint line.
    HintInputs hint{notice, std::nullopt, info, panel_open, game.held_item.has_value(), mode};
    if (game.held_item && hovered_unit)
        if (auto no = game.held_refusal(*hovered_unit)) hint.refusal = equip_error(*no);
    if (!hint.info) {
        if (own_item) hint.info = army_text("ItemI", "His own item: it cannot be taken off while he lives.");
        else if (hovered_unit) {
            const std::string lab = game.squad_label(*hovered_unit);
            if (game.held_item) hint.info = army_line(3, lab);
            else if (mode != Controls::Drag && sel.picked)
                hint.info = army_line(sel.picked == hovered_unit ? 0 : 2, game.squad_label(*sel.picked));
            else hint.info = army_line(1, lab);
        } else if (hovered_cell) {
            hint.info = row_text(content.formation, hovered_cell->row, hovered_cell->col);
        }
    }
    const auto [text, colour] = hint_line(hint);
    layout.hint = text;
    qm_font::with_face(qm_font::Face::Regular, [&, &text = text, &colour = colour] {
        qm_font::with_native_metrics([&] { widgets::hint_text_in_face(strip, text, colour); });
    });

    // The drag.
    const auto [tag, dropped] = dragged_unit::follow(assets, cw);
    if (tag != 2 && dropped < game.squad.size()) {
        const mapped::Point p = frame_input::pointer();
        for (const auto& [s, r] : layout.cells)
            if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) {
                game.move_unit(dropped, s);
                sel = {};
                break;
            }
    }
    window_layout::frame(win);

    // The tooltip.
    const bool tip = pack_hover.present || card_hover.present;
    const uint32_t tip_item = pack_hover.present ? pack_hover.item : card_hover.item;
    widgets::BLOCKED.slot() = was_blocked;
    evo_tree::overlay(game, assets, win);
    if (tip && !game.held_item && rest::hint_hover()) {
        const auto [tw, th] = item_text::tooltip_size(&game, tip_item, k);
        const shell::Size sc = widgets::screen_size();
        const mapped::Point p = frame_input::pointer();
        float x = p.x + 21 * k;
        if (x + tw > float(sc.w)) x = p.x - 21 * k - tw;
        x = std::clamp(x, 6.0f, std::max(float(sc.w) - tw - 6, 6.0f));
        const float y = std::max(std::min(p.y + 37 * k, float(sc.h) - th - 4), 4.0f);
        chrome::fill({x + 6 * k, y + 6 * k, tw, th}, {0, 0, 0, 0.45f});
        item_text::draw(&game, assets, tip_item, {x, y, tw, th}, 2, k);
    }
    draw_held(game.held_item.has_value(), game.held_item.value_or(0), assets);

    // Closing.
    if (!closed && !search_active && !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() &&
        (widgets::esc_pressed() || widgets::key(keymap::key_for(keymap::Action::HeroArmy))))
        closed = true;
    if (closed) {
        FILTER.slot().clear();
        forget_unit_records();
        notice.reset();
        return Screen(screen::WorldMap{});
    }
    return behind;
}

}  // namespace

ScreenResult squad(rules::playthrough::Game& game, const assets::Assets& assets, ArmySelection& sel,
                   uint64_t& pack_scroll, std::optional<std::string>& notice) {
    const bool was_blocked = widgets::BLOCKED.slot();
    if (evo_tree::OPEN.slot()) widgets::BLOCKED.slot() = true;
    ScreenResult result;
    render_cache::kept_frame(KEPT.slot(), [&] {
        // A click on the bar behind is the default answer of the frame; the
        // window's opaque surface hides the picture behind it.
        const ScreenResult behind = map_screen(world_view::window_backdrop(
            game, assets.art.get(), 5,
            chrome::surface_opaque(0) ? std::optional<Rect>(window_layout::window()) : std::nullopt));
        // One sprite session for the whole sheet: its hundreds of frames,
        // cells and marks run on in one draw call wherever no text or other
        // material comes between them.
        sharp::session([&] { result = sheet(game, assets, sel, pack_scroll, notice, was_blocked, behind); });
    });
    return result;
}

}  // namespace ui::items_view
