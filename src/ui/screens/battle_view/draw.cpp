// The board: the window, both formations as unit cards across the divider
// strip, the state line and the round counter, the turn order, the action
// being shown, the experience at the end and the side panel's unit card.
#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/content/kinds.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/battle_view/effect.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/kept.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::battle_view {

using rules::battle::OptionKind;
using rules::battle::Team;
using shell::Color;
using shell::Rect;

namespace {

constexpr Color GOLD{1.0f, 0.82f, 0.42f, 1}, CREAM{0.96f, 0.91f, 0.76f, 1}, ORANGE{1.0f, 0.55f, 0.25f, 1},
    HINT_RED{1.0f, 0.404f, 0.376f, 1}, WHITE{1, 1, 1, 1};

Rect square_of(shell::Vec2 p, const Layout& l) { return {p.x, p.y, l.card_w, l.card_w}; }
shell::Vec2 centre_of(shell::Vec2 p, const Layout& l) { return {p.x + l.card_w / 2, p.y + l.card_h / 2}; }

void projectile(std::string_view name, shell::Vec2 from, shell::Vec2 to, float u, const Layout& l) {
    const float size = l.card_w * 56 / 92;
    const shell::Vec2 at{from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u};
    // The source game's projectiles take their edges from one shared mask.
    if (const auto t = chrome::win_masked("masked:" + std::string(name) + ":army-alpha", name, "army-alpha")) {
        chrome::tex(*t, {at.x - size / 2, at.y - size / 2, size, size}, WHITE);
        return;
    }
    widgets::circle(at.x, at.y, size * 0.22f, {0, 0, 0, 0.6f});
    widgets::circle(at.x, at.y, size * 0.16f, {1.0f, 0.85f, 0.4f, 1});
}

std::string_view projectile_name(OptionKind k, Team from) {
    switch (k) {
        case OptionKind::Shot: return from == Team::Player ? "army-2" : "army-3";
        case OptionKind::MagicStrike:
        case OptionKind::Curse: return "army-5";
        case OptionKind::Heal:
        case OptionKind::Bless: return "army-4";
        default: return "army-1";
    }
}

}  // namespace

const Fighter& BattleView::fighter(size_t f) const {
    if (fx && f < fx->before.size()) {
        const rules::battle::ActResult* r = fx->action();
        const bool after_hit = fx->t >= fx->hit();
        if (!after_hit) return fx->before[f];
        if (r && f == r->target) return battle.fighters[f];
        if (fx->echo != 2) return fx->before[f];
    }
    return battle.fighters[f];
}

bool BattleView::draw(const Layout& l, std::string_view title, uint64_t game_minutes, const assets::Assets& assets) {
    // The window's ground and the panel's parchment stay as they are from frame to frame.
    const chrome::Keeping keep;
    const float k = l.k;
    const bool turn = players_turn();
    const auto active = battle.active_fighter();
    std::vector<size_t> targets;
    std::vector<rules::formation::Slot> free;
    if (turn) {
        targets = battle.targets(*active);
        free = battle.moves(*active);
    }
    const std::optional<Cell> hover = cell_under_mouse(l);
    const uint64_t ms = static_cast<uint64_t>(clock::now() * 1000);
    const shell::Vec2 shake_by = shake_offset(shake, float(widgets::screen_size().h));
    auto is_target = [&](size_t f) { return std::find(targets.begin(), targets.end(), f) != targets.end(); };
    auto hovered_fighter = [&]() -> std::optional<size_t> {
        if (!hover) return std::nullopt;
        return battle.at(static_cast<Team>(hover->side), hover->slot.row, hover->slot.col);
    };
    const std::optional<size_t> under = hovered_fighter();

    // Where each card is drawn this frame (none for the fallen out of the action).
    std::optional<size_t> first_enemy;
    for (size_t f = 0; f < battle.fighters.size() && !first_enemy; ++f)
        if (battle.fighters[f].team == Team::Enemy) first_enemy = f;
    const rules::battle::ActResult* act = fx ? fx->action() : nullptr;
    auto place_of = [&](size_t f) -> std::optional<shell::Vec2> {
        const bool in_action = act && (f == fx->actor || f == act->target);
        if (!fighter(f).living() && !in_action) return std::nullopt;
        if (fx && f == fx->actor)
            if (const auto* m = std::get_if<CardMove>(&fx->what)) {
                const float u = m->duration > 0 ? std::min(fx->t / m->duration, 1.0f) : 1.0f;
                return shell::Vec2{m->from.x + (m->to.x - m->from.x) * u + shake_by.x,
                                   m->from.y + (m->to.y - m->from.y) * u + shake_by.y};
            }
        return card_at(l, f, true);
    };
    auto art_of = [&](size_t f) -> uint8_t {
        const Fighter& x = fighter(f);
        return x.hero || f == first_enemy ? 1 : x.named ? 2 : 0;
    };
    // A card whose portrait and strip cover it wholly opaque hides what is under it.
    auto opaque_card = [&](size_t f) {
        return assets.portrait_opaque(fighter(f).unit) && unit_sheet::strip_opaque(art_of(f));
    };
    // So does the side panel's parchment, drawn last.
    std::optional<Rect> panel_later;
    if (!xp && !l.upright && chrome::surface_opaque(2)) panel_later = l.panel;
    std::optional<chrome::HiddenLater> hidden_later;
    {
        std::vector<Rect> hidden;
        for (size_t f = 0; f < battle.fighters.size(); ++f)
            if (const auto p = place_of(f); p && opaque_card(f)) hidden.push_back({p->x, p->y, l.card_w, l.card_h});
        if (panel_later) hidden.push_back(*panel_later);
        hidden_later.emplace(std::move(hidden));
    }

    // 2. The window.
    const bool running = !decided() || fx;
    const game_look::WindowOut w = game_look::window_styled(l.window, title, 1, running);
    bool closed = false;
    if (w.closed && !exit_open && !widgets::BLOCKED.slot()) closed = true;
    if (!l.upright) chrome::fill({l.panel.x + l.panel.w + 1, l.panel.y, 1.5f * k, l.panel.h}, {0.8f, 0.8f, 0.84f, 1});

    // 3. Cells.
    each_cell(battle.formation, l, [&](const Cell& c, shell::Vec2 p) {
        p.x += shake_by.x;
        p.y += shake_by.y;
        for (size_t f = 0; f < battle.fighters.size(); ++f) {
            const Fighter& x = fighter(f);
            if (x.living() && uint8_t(x.team) == c.side && x.slot == c.slot) return;
        }
        game_look::empty_cell({p.x, p.y, l.card_w, l.card_h}, uint8_t(c.slot.row), false);
        if (turn && c.side == uint8_t(battle.fighters[*active].team) &&
            std::find(free.begin(), free.end(), c.slot) != free.end()) {
            chrome::card_highlight(square_of(p, l), 1, ms);
            if (hover && *hover == c) chrome::fill(square_of(p, l), {0.4f, 0.6f, 1.0f, 0.18f});
        }
    });

    // 4. The strip.
    chrome::army_divider(l.strip);
    {
        std::string line;
        Color colour = HINT_RED;
        if (decided() && !fx) {
            line = i18n::tr("The battle is over");
            colour = GOLD;
        } else if (toast && (!turn || fx)) {
            line = toast->first;
            colour = CREAM;
        } else if (!turn) {
            colour = ORANGE;
            if (watch || both_auto()) line = i18n::tr("The AI plays both sides (W: take over)");
            else if (active && battle.fighters[*active].team == Team::Player)
                line = i18n::tr("The AI moves your army...");
            else line = i18n::tr("The enemy moves...");
        } else if (targets.empty() && free.empty()) {
            line = i18n::tr("Nothing to do: press SPACE to pass an action");
        } else {
            const auto hint = i18n::lang() == i18n::Lang::Russian ? game_texts::ui_text("Battle", "ExitHint")
                                                                  : std::nullopt;
            line = hint ? *hint : std::string(i18n::tr("To leave the battle, press ESC"));
        }
        qm_font::with_face(qm_font::Face::Regular, [&] {
            widgets::hint_text_in_face({l.strip.x + 30 * k, l.strip.y, l.strip.w - 60 * k, l.strip.h}, line, colour);
        });
        const std::string turns =
            i18n::fill(i18n::tr("Turn {round}/{limit}"),
                       {{"round", battle.round}, {"limit", std::max(battle.content->options.battle_end_turn, 1)}});
        const float size = std::round(11 * k);
        const float tw = widgets::measure(turns, size).width;
        widgets::text(turns, GOLD, l.strip.x + l.strip.w - 6 * k - tw, l.strip.y + l.strip.h / 2 + size * 0.35f, size);
    }

    // 5. Turn order.
    std::vector<size_t> place(battle.fighters.size(), 0);
    if (!decided()) {
        const rules::battle::QueueView q = battle.queue();
        for (size_t i = 0; i < q.entries.size(); ++i)
            if (q.entries[i].fighter < place.size()) place[q.entries[i].fighter] = i + 1;
    }

    // 6. Cards.
    for (size_t f = 0; f < battle.fighters.size(); ++f) {
        const Fighter& x = fighter(f);
        const std::optional<shell::Vec2> placed = place_of(f);
        if (!placed) continue;
        const shell::Vec2 p = *placed;
        const Rect sq = square_of(p, l);
        int kind = -1;
        if ((active && f == *active && !fx) || (fx && f == fx->actor)) kind = 4;
        else if (act && f == act->target) kind = fighter(fx->actor).team == x.team ? 0 : 2;
        else if (!fx && turn && is_target(f))
            kind = battle.fighters[*active].team == x.team ? 1 : (under && *under == f) ? 2 : 3;
        const uint8_t art = art_of(f);
        game_look::unit_shadow({p.x, p.y, l.card_w, l.card_h}, opaque_card(f));
        assets.draw_portrait(x.unit, int(x.team), sq);
        game_look::wounds(sq, float(x.hp), float(x.max_hp()));
        // The name reads on art-less portraits too.
        widgets::text_fit_lines(x.name, WHITE, sq.x + 3 * k, sq.y + sq.h - 5 * k, sq.w - 6 * k, std::round(10 * k));
        if (kind == 1 && under && *under == f) chrome::fill(sq, {0.3f, 0.5f, 1.0f, 0.22f});
        chrome::outline(sq, 1, {0.85f, 0.85f, 0.85f, 0.8f});
        if (kind >= 0) chrome::card_highlight(sq, kind, ms);
        {
            const DisplayCell dc = display_cell(battle.formation, x.slot);
            const int32_t row_bonus = x.slot.row == rules::formation::Row::Back ? battle.content->options.row2_def : 0;
            unit_sheet::stat_strip_impl({p.x, p.y + l.card_w, l.card_w, l.card_h - l.card_w}, battle.shown_stats_of(f),
                                        x.stats, x.now[qm::data::Stat::MagicPower],
                                        rules::ai::attack_kind(*battle.content, x.unit) == 17,
                                        uint8_t(dc.row * 6 + dc.col), x.hp, row_bonus, {0, kind == 4, art});
        }
        // Badges along the portrait's top.
        const float u = l.card_w / 92, z = 22 * u;
        auto badge = [&](std::string_view name, Color c, float bx) {
            const Rect br{bx, p.y + u, z, z};
            if (const auto t = chrome::win(name)) {
                chrome::tex(*t, br, WHITE);
                return;
            }
            widgets::circle(br.x + z / 2, br.y + z / 2, 0.42f * z, {0, 0, 0, 0.6f});
            widgets::circle(br.x + z / 2, br.y + z / 2, 0.34f * z, c);
        };
        const auto marks = f < hit_marks.size() ? hit_marks[f] : std::pair<bool, bool>{false, false};
        const bool buff_up = x.buff.attack > 0 || x.buff.defence > 0 || x.buff.initiative > 0;
        const bool buff_down = x.buff.attack < 0 || x.buff.defence < 0 || x.buff.initiative < 0;
        float left = p.x, right = p.x + 70 * u;
        if (x.has_potions) badge("sign-potion", {0.0f, 0.89f, 0.19f, 1}, left), left += 23 * u;
        if (marks.second && buff_up) badge("sign-bless", {0.45f, 0.7f, 1.0f, 1}, left);
        if (x.bleed < 0 || x.now[qm::data::Stat::Regen] < 0)
            badge("sign-poison", {0.0f, 0.89f, 0.19f, 1}, right), right -= 23 * u;
        if (marks.first && buff_down) badge("sign-curse", {0.78f, 0.48f, 1.0f, 1}, right);
        if (f < place.size() && place[f] > 0) {
            const Rect box{sq.x + sq.w - 16 * k, sq.y + sq.h - 16 * k, 13 * k, 13 * k};
            chrome::fill(box, {0, 0, 0, 0.55f});
            widgets::text_centered(std::to_string(place[f]), CREAM, box.x + box.w / 2, box.y + box.h - 2.5f * k,
                                   std::round(11 * k));
        }
        if (x.living()) spell_badges::draw(sq, x.spells, 0, game_minutes, *battle.content);
    }

    hidden_later.reset();
    if (panel_later) hidden_later.emplace(std::vector<Rect>{*panel_later});

    // 7. A hovered cell that offers nothing.
    if (hover && turn) {
        const bool offers = (under && (is_target(*under) || *under == *active)) ||
                            (!under && hover->side == uint8_t(battle.fighters[*active].team) &&
                             std::find(free.begin(), free.end(), hover->slot) != free.end());
        if (!offers) {
            shell::Vec2 p = l.card_pos(hover->side, display_cell(battle.formation, hover->slot));
            chrome::outline({p.x + shake_by.x, p.y + shake_by.y, l.card_w, l.card_w}, 1.5f * k,
                            {0.8f, 0.8f, 0.84f, 0.85f});
        }
    }

    // 8. The action.
    if (act) {
        const size_t a = fx->actor, tg = act->target;
        const shell::Vec2 pa = card_at(l, a, true), pt = card_at(l, tg, true);
        const Team from = fighter(a).team;
        const OptionKind kind = act->outcome.kind;
        const float t = fx->t, hit_at = fx->hit();
        if (t < fx->travel && fx->travel > 0) {
            projectile(projectile_name(kind, from), centre_of(pa, l), centre_of(pt, l), t / fx->travel, l);
        } else if (t < hit_at) {
            const float pr = fx->strike > 0 ? (t - fx->travel) / fx->strike : 1;
            const Rect sq = square_of(pt, l);
            const bool pic = frame_probe::time(frame_probe::Stage::effect, [&] {
                return draw_effect(*battle.content, effect_number(battle, a, kind), sq, pr);
            });
            std::string text;
            Color colour = WHITE, flash{1.0f, 0.1f, 0.1f, 1};
            float alpha = (1 - pr) * 0.4f;
            switch (kind) {
                case OptionKind::LongStrike:
                    text = i18n::fill(i18n::tr("-{amount} long!"), {{"amount", act->outcome.dealt}});
                    alpha = (1 - pr) * 0.45f;
                    break;
                case OptionKind::MagicStrike:
                    text = "-" + std::to_string(act->outcome.dealt);
                    colour = {1.0f, 0.63f, 0.0f, 1};
                    flash = {1.0f, 0.5f, 0.1f, 1};
                    alpha = (1 - pr) * 0.45f;
                    break;
                case OptionKind::Curse:
                    text = i18n::tr("cursed");
                    colour = {0.78f, 0.48f, 1.0f, 1};
                    flash = {0.7f, 0.2f, 0.9f, 1};
                    break;
                case OptionKind::Heal:
                    text = "+" + std::to_string(act->outcome.dealt);
                    colour = {0.0f, 0.89f, 0.19f, 1};
                    flash = {0.2f, 1.0f, 0.3f, 1};
                    break;
                case OptionKind::Bless:
                    text = i18n::tr("blessed");
                    colour = {0.45f, 0.7f, 1.0f, 1};
                    flash = {0.4f, 0.7f, 1.0f, 1};
                    break;
                default:
                    text = "-" + std::to_string(act->outcome.dealt);
                    alpha = (1 - pr) * 0.45f;
                    break;
            }
            if (pic) alpha /= 2;
            const bool no_flash = pic && (kind == OptionKind::Heal || kind == OptionKind::Bless);
            if (!no_flash) chrome::fill(sq, {flash.r, flash.g, flash.b, alpha});
            widgets::text_centered(text, colour, sq.x + sq.w / 2, sq.y + 0.45f * l.card_w - 26 * k * pr,
                                   std::round(22 * k));
        } else {
            const float back_end = hit_at + fx->travel;
            if (fx->echo == 0 && t < back_end && fx->travel > 0) {
                const Team tt = fighter(tg).team;
                projectile(projectile_name(kind, tt), centre_of(pt, l), centre_of(pa, l), (t - hit_at) / fx->travel, l);
            } else if (fx->echo != 2) {
                const float start = fx->echo == 0 ? back_end : hit_at;
                const float pr = fx->strike > 0 ? std::clamp((t - start) / fx->strike, 0.0f, 1.0f) : 1;
                const Rect sq = square_of(pa, l);
                frame_probe::time(frame_probe::Stage::effect, [&] {
                    (void)draw_effect(*battle.content, fx->echo == 1 ? 2 : effect_number(battle, a, kind), sq, pr);
                });
                chrome::fill(sq, {1.0f, 0.1f, 0.1f, (1 - pr) * 0.35f});
                if (act->answer.total)
                    widgets::text_centered(i18n::fill(i18n::tr("-{c} counter"), {{"c", *act->answer.total}}),
                                           {0.9f, 0.16f, 0.22f, 1}, sq.x + sq.w / 2,
                                           sq.y + 0.45f * l.card_w - 26 * k * pr, std::round(18 * k));
            }
        }
    }

    // 9. Experience at the end.
    if (xp) {
        const float phase = float(uint64_t(victory_timer.value_or(0) * 1000 / 3) % 512);
        for (const auto& [f, amount] : *xp) {
            if (f >= battle.fighters.size() || amount <= 0) continue;
            const Fighter& x = battle.fighters[f];
            const shell::Vec2 p = card_at(l, f, true);
            const Rect sq = square_of(p, l);
            const float u = l.card_w / 92;
            if (game_look::xp_veil(sq, phase)) {
                const float size = std::round(14 * u);
                const std::string word =
                    i18n::lang() == i18n::Lang::Russian
                        ? game_texts::ui_text("Battle", "Expirience").value_or(std::string(i18n::tr("Experience")))
                        : std::string(i18n::tr("Experience"));
                qm_font::with_face(qm_font::Face::Label, [&, amount = amount] {
                    widgets::text_centered(word, {0.216f, 0.706f, 1.0f, 1}, p.x + l.card_w / 2,
                                           p.y + 30 * u + 0.8f * size, size);
                    widgets::text_centered("+ " + std::to_string(amount), {0.216f, 0.706f, 1.0f, 1}, p.x + l.card_w / 2,
                                           p.y + 46 * u + 0.8f * size, size);
                });
            } else {
                const Rect box{p.x + 4 * k, p.y + 0.38f * l.card_w, l.card_w - 8 * k, 20 * k};
                chrome::fill(box, {0, 0.12f, 0.16f, 0.8f});
                widgets::text_centered(i18n::fill(i18n::tr("XP +{xp}"), {{"xp", amount}}), {0.35f, 0.95f, 0.95f, 1},
                                       box.x + box.w / 2, box.y + 15 * k, std::round(15 * k));
            }
            if (!x.hero && levels_gained(*battle.content, x.unit, x.level, x.xp, amount) > 0 && x.level + 1 >= 2)
                game_look::badge("Sign-Upgrade", {0.0f, 0.89f, 0.19f, 1}, p.x + l.card_w - 12 * k, p.y + 12 * k,
                                 18 * k);
        }
    }

    // 10. The side panel.
    hidden_later.reset();
    if (!xp) {
        std::optional<size_t> shown;
        if (under && battle.fighters[*under].living()) shown = under;
        else if (turn) shown = active;
        else
            for (size_t f = 0; f < battle.fighters.size() && !shown; ++f)
                if (battle.fighters[f].hero) shown = f;
        if (shown) {
            const Fighter& x = battle.fighters[*shown];
            rules::units::Stats stats = x.now;
            const int32_t bd = battle.building_defence_of(x.team);
            stats[qm::data::Stat::DefenceBlow] += bd;
            stats[qm::data::Stat::DefenceShot] += bd;
            const rules::units::Stats base = battle.shown_stats_of(*shown);
            const auto hero_class = rules::content::hero_class_of_unit(x.unit);
            unit_sheet::Sheet s{.label = x.name, .stats = stats, .base = base};
            s.unit = x.unit;
            s.level = uint32_t(std::max(x.level, 0));
            s.xp = x.xp;
            s.xp_need = battle.content->xp_to_next(x.unit, x.level);
            s.hp = x.hp;
            s.bleeding = x.bleed;
            s.power = x.now[qm::data::Stat::MagicPower];
            s.wage = !is_custom && !hero_class ? int32_t(battle.content->wage(x.unit)) : 0;
            s.defence_bonus = bd;
            s.second_row = x.slot.row == rules::formation::Row::Back;
            s.hero_class = unit_sheet::card_class(hero_class);
            if (active && *shown == *active) {
                const int32_t left = x.actions, total = std::max(x.now[qm::data::Stat::Manevres], left);
                s.lines.emplace_back(i18n::fill(i18n::tr("Acting: {left} of {total} actions left"),
                                                {{"left", left}, {"total", total}}),
                                     Color{0.5f, 1.0f, 0.5f, 1});
            }
            if (!x.buff.describe().empty())
                s.lines.emplace_back(i18n::fill(i18n::tr("This turn: {mods}"), {{"mods", x.buff.describe()}}),
                                     Color{0.45f, 0.7f, 1.0f, 1});
            if (x.now[qm::data::Stat::Regen] < 0)
                s.lines.emplace_back(i18n::tr("Poisoned"), Color{0.5f, 1.0f, 0.4f, 1});
            if (x.bleed > 0) s.lines.emplace_back(i18n::tr("Bleeding"), Color{1.0f, 0.33f, 0.25f, 1});
            unit_sheet::Hover hover_item;
            if (l.upright) (void)unit_sheet::draw_band_in_face(assets, *battle.content, l.panel, s, false, hover_item);
            else (void)unit_sheet::draw_in_face(assets, *battle.content, l.panel, l.panel, s, false, hover_item);
        } else {
            chrome::parchment(l.panel, false);
        }
    }

    // 11. Frames, the silver line and the desktop hint.
    game_look::window_frames_titled(l.window, chrome::opx());
    if (l.upright)
        game_look::silver_line(l.panel.x + 2 * k, l.panel.y + l.panel.h, l.panel.x + l.panel.w, l.panel.y + l.panel.h,
                               2 * chrome::opx());
    else
        game_look::silver_line(l.window.x + 247 * k, l.window.y + 29 * chrome::opx(), l.window.x + 247 * k,
                               l.window.y + l.window.h, 2 * chrome::opx());
    if (!l.upright) hint(l);
    return closed;
}

}  // namespace ui::battle_view
