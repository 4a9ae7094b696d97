#include <algorithm>
#include <cstdlib>

#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/say.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle {

using qm::data::Bonus;
using qm::data::Stat;
namespace rec = recording::actions;

namespace {

constexpr size_t FORECAST_STEPS = 20000;

int32_t round_limit(const Battle& b) { return std::max(b.content->options.battle_end_turn, 1); }

// The order list of a side: its living fighters in list order.
void order_of(const Battle& b, Team side, std::vector<size_t>& out) {
    out.clear();
    out.reserve(b.fighters.size());
    for (size_t i = 0; i < b.fighters.size(); ++i)
        if (b.fighters[i].team == side && b.fighters[i].living()) out.push_back(i);
}

}  // namespace

void Battle::begin() {
    if (!unbegun) return;
    unbegun = false;
    start_slots.clear();
    for (const Fighter& f : fighters)
        if (f.team == Team::Player && f.origin) start_slots.emplace_back(*f.origin, f.slot);
    for (const Fighter& f : benched)
        if (f.team == Team::Player && f.origin) start_slots.emplace_back(*f.origin, f.slot);

    const bool front_held = std::any_of(fighters.begin(), fighters.end(),
                                        [](const Fighter& f) {
                                            return f.team == Team::Player && f.living() &&
                                                   f.slot.row == formation::Row::Front;
                                        }) ||
                            std::any_of(benched_slots.begin(), benched_slots.end(),
                                        [](const formation::Slot& s) { return s.row == formation::Row::Front; });
    if (!front_held)
        for (Fighter& f : fighters)
            if (f.team == Team::Player && f.hp > 0 && f.slot.row == formation::Row::Back)
                f.slot.row = formation::Row::Front;

    const content::Content& c = *content;
    for (Fighter& f : fighters) {
        f.start = f.now;
        const auto side = static_cast<uint8_t>(f.team);
        const units::Stats rating = worth_by_level[side] ? units::Stats::of_level(c, f.unit, f.level) : f.stats;
        const int32_t defence = worth_defence[side].value_or(building_defence[side]);
        const int32_t s = experience::strength(rating, defence, c.options.shot_weapon_range);
        const int64_t v = int64_t{c.unit(f.unit).cost_multipler} * s / 100;
        f.worth = arith::sat(v > 0 ? v : 1 - v);
        f.role = experience::role_with(f.stats, true);
    }
    for (Team side : {Team::Player, Team::Enemy}) {
        std::vector<experience::SideEntry> entries;
        Opening o;
        for (const Fighter& f : fighters) {
            if (f.team != side || f.hp <= 0) continue;
            entries.push_back({f.worth, f.hp, f.now.max_hp(), static_cast<uint8_t>(f.slot.row), f.role});
            o.hp += f.hp;
            ++o.count;
        }
        o.strength = experience::side_strength(entries);
        opening[static_cast<uint8_t>(side)] = o;
    }
    for (Fighter& f : fighters) {
        const auto side = static_cast<uint8_t>(f.team);
        if (f.has(Bonus(Bonus::Garrison)) && building_defence[side] > 9)
            for (Stat s : {Stat::AttackBlow, Stat::DefenceBlow, Stat::DefenceShot})
                f.stats[s] = arith::mul(f.stats[s], 2);
        if (f.team == Team::Player) f.stats[Stat::Initiative] = arith::add(f.stats[Stat::Initiative], 1);
        const auto [power, role] = ai_power_role(f.stats, ai_style[side] != 0);
        f.power = power;
        f.ai_role = role;
    }
    PatchGlobals& p = PATCH.slot();
    if (count_living) p.screen_living = living_count();
    if (count_sides) p.side_blocks = {living_of(Team::Player), living_of(Team::Enemy)};

    if (forecast_on) {
        // The playout is the engine's own: nothing of it is the player's.
        recording::hook::EngineScope engine;
        Battle copy = *this;
        copy.logging = false;
        copy.start_turn();
        copy.advance();
        for (size_t step = 0; step < FORECAST_STEPS; ++step) {
            if (!copy.side_alive(Team::Player) || !copy.side_alive(Team::Enemy) || copy.end) break;
            if (!copy.ai_step()) copy.skip();
        }
        forecast = {0, 0};
        for (const Fighter& f : copy.fighters) forecast[static_cast<uint8_t>(f.team)] += f.damage_taken;
        if (count_living) PATCH.slot().screen_living = living_count();
    }
    start_turn();
    advance();
}

void Battle::start_play() {
    if (!unbegun) return;
    auto scope = rec::battle_scope(rec::battle_act::Begin{});
    begin();
}

std::optional<size_t> Battle::active_fighter() const {
    if (unbegun || !side_alive(Team::Player) || !side_alive(Team::Enemy) || end || !active) return std::nullopt;
    if (*active >= fighters.size() || fighters[*active].hp <= 0) return std::nullopt;
    return active;
}

int32_t Battle::actions_left() const {
    const auto a = active_fighter();
    return a ? fighters[*a].actions : 0;
}

QueueView Battle::queue() const {
    QueueView v;
    v.active = active_fighter();
    v.can_act = v.active.has_value();
    const bool strict = content->experimental.strict_initiative;
    std::vector<size_t> list;
    for (Team side : {Team::Player, Team::Enemy}) {
        order_of(*this, side, list);
        for (size_t pos = 0; pos < list.size(); ++pos) {
            const size_t i = list[pos];
            const Fighter& f = fighters[i];
            const int32_t ini = f.now[Stat::Initiative];
            if (ini <= 0 || f.actions <= 0) continue;
            if (!unbegun && active && *active == i) continue;
            QueueEntry e{static_cast<uint8_t>(side), pos, ini, i};
            if (!strict) {
                const bool ahead = side == Team::Player ? (phase == 0 && pos > cursor)
                                                        : (phase == 0 || (phase == 1 && pos > cursor));
                e.shown = std::min(ini, ahead ? level : level - 1);
            }
            v.entries.push_back(e);
        }
    }
    std::stable_sort(v.entries.begin(), v.entries.end(), [](const QueueEntry& a, const QueueEntry& b) {
        if (a.shown != b.shown) return a.shown > b.shown;
        if (a.side != b.side) return a.side < b.side;
        return a.position < b.position;
    });
    return v;
}

ActOr Battle::act(size_t target) {
    auto scope = rec::battle_scope(rec::battle_act::Act{static_cast<uint32_t>(target)});
    const auto a = active_fighter();
    if (unbegun || !a) return {std::nullopt, ActError::NoActor};
    // A target index from a replay or a script is checked here, not trusted.
    if (target >= fighters.size()) return {std::nullopt, ActError::NotAnOption};
    const Fighter& f = fighters[*a];
    const OptionKind k = option_at(*a, f.slot.row, f.slot.col, target);
    if (k == OptionKind::None) return {std::nullopt, ActError::NotAnOption};
    return act_with(target, k);
}

ActOr Battle::act_with(size_t target, OptionKind kind) {
    auto scope = rec::battle_scope(rec::battle_act::ActWith{static_cast<uint32_t>(target), static_cast<uint8_t>(kind)});
    const auto a = active_fighter();
    if (unbegun || fighters.empty() || !a) return {std::nullopt, ActError::NoActor};
    const size_t actor = *a;
    if (target >= fighters.size()) return {std::nullopt, ActError::NotAnOption};
    const Fighter& f = fighters[actor];
    if (option_at(actor, f.slot.row, f.slot.col, target) != kind) return {std::nullopt, ActError::NotAnOption};

    ActResult r;
    r.target = target;
    if (start_action(actor)) {
        fighters[actor].deeds += 1;
        r.outcome = run_case(actor, target, kind, r.answer);
        while (splash_stage != 0 && splash_team != 2 && fighters[actor].living()) {
            const auto side = static_cast<Team>(splash_team);
            std::optional<size_t> next;
            for (size_t i = 0; i < fighters.size() && !next; ++i) {
                const Fighter& t = fighters[i];
                if (t.team != side || !t.living() || static_cast<uint8_t>(t.slot.row) != splash_row) continue;
                if (t.hp <= 0 || t.standing) continue;
                const int32_t col = t.slot.col;
                if (splash_stage == 1) {
                    if (std::abs(col - splash_from) > 1) continue;
                    if (col == splash_col - 1 && !splash_left) {
                        splash_left = true;
                        next = i;
                    } else if (col == splash_col + 1 && !splash_right) {
                        splash_right = true;
                        next = i;
                    }
                } else if (splash_left) {
                    if (col == splash_col + 1 && !splash_right) {
                        splash_right = true;
                        next = i;
                    }
                } else if (col == splash_col - 1) {
                    splash_left = true;
                    next = i;
                } else if (col == splash_col + 1 && !splash_right) {
                    splash_right = true;
                    next = i;
                }
            }
            if (!next) break;
            const OptionKind k = splash_stage == 3   ? OptionKind::Curse
                                 : splash_stage == 2 ? OptionKind::Shot
                                 : splash_stage == 1 ? kind
                                                     : OptionKind::Heal;
            const ActOutcome o = run_case(actor, *next, k, r.answer);
            r.follow_ups.emplace_back(*next, o.dealt);
        }
    }
    splash_col = splash_from = 0;
    splash_team = 2;
    splash_stage = splash_count = 0;
    splash_left = splash_right = false;
    r.actor_fell = fighters[actor].hp < 1;
    finish_action(actor);
    return {std::move(r), ActError::NoActor};
}

void Battle::pass() {
    auto scope = rec::battle_scope(rec::battle_act::Pass{});
    const auto a = active_fighter();
    if (unbegun || !a) return;
    start_action(*a);
    finish_action(*a);
}

void Battle::skip() {
    const auto a = active_fighter();
    if (!a) return;
    say(*this, "{name} waits", {{"name", fighters[*a].name}});
    const int32_t times = fighters[*a].actions;
    for (int32_t k = 0; k < times; ++k) {
        if (unbegun || active_fighter() != a) break;
        pass();
    }
}

bool Battle::sit_out(size_t squad_index, bool out) {
    auto scope = rec::battle_scope(rec::battle_act::SitOut{static_cast<uint32_t>(squad_index), out});
    if (!unbegun || squad_index == 0) return false;
    if (out) {
        auto it = std::find_if(fighters.begin(), fighters.end(), [&](const Fighter& f) {
            return f.team == Team::Player && f.origin && *f.origin == squad_index;
        });
        if (it == fighters.end()) return false;
        Fighter f = std::move(*it);
        fighters.erase(it);
        benched_slots.push_back(f.slot);
        auto at = std::find_if(benched.begin(), benched.end(),
                               [&](const Fighter& g) { return g.origin.value_or(0) > squad_index; });
        benched.insert(at, std::move(f));
        return true;
    }
    auto it = std::find_if(benched.begin(), benched.end(),
                           [&](const Fighter& f) { return f.origin && *f.origin == squad_index; });
    if (it == benched.end()) return false;
    Fighter f = std::move(*it);
    benched.erase(it);
    if (auto s = std::find(benched_slots.begin(), benched_slots.end(), f.slot); s != benched_slots.end())
        benched_slots.erase(s);
    auto at = std::find_if(fighters.begin(), fighters.end(), [&](const Fighter& g) {
        return g.team == Team::Enemy || g.origin.value_or(0) > squad_index;
    });
    fighters.insert(at, std::move(f));
    return true;
}

void Battle::suicide(size_t index) {
    Fighter& f = at_index(index);
    if (f.team == Team::Player && god) return;
    if (!f.has(Bonus(Bonus::Suicide))) return;
    f.hp = 0;
    f.regen = -99;
    f.stats[Stat::Manevres] = 0;
    f.actions = 0;
    f.standing = true;
    say(*this, "{name} gives its life", {{"name", f.name}});
    refresh(index);
}

Preview Battle::preview(size_t actor, size_t target, OptionKind kind) const {
    const Fighter& a = at_index(actor);
    const Fighter& t = at_index(target);
    const int32_t p = splash_weakened(actor, a.mana, false);
    Preview out;
    switch (kind) {
        case OptionKind::Melee:
        case OptionKind::LongStrike:
        case OptionKind::Shot: out.amount = std::min(physical_damage(actor, target, kind), std::max(t.hp, 0)); break;
        case OptionKind::MagicStrike: {
            int32_t d = strike_damage(actor, target, hostile_power_of(actor, target, p));
            if (a.has(Bonus(Bonus::Drying))) d = arith::add(d, std::max(1, arith::mul(t.max_hp(), 8) / 100));
            out.amount = std::min(d, std::max(t.hp, 0));
            break;
        }
        case OptionKind::Heal:
            out.kind = Preview::Kind::Healing;
            out.amount = std::min(std::max(t.max_hp() - t.hp, 0), heal_amount(actor, target, p));
            break;
        case OptionKind::Curse:
            out.kind = Preview::Kind::Buff;
            out.buff = curse_buff(actor, target);
            break;
        default:
            out.kind = Preview::Kind::Buff;
            out.buff = bless_buff(actor, target);
            break;
    }
    return out;
}

bool Battle::start_action(size_t index) {
    Fighter& f = at_index(index);
    f.actions -= 1;
    f.spent += 1;
    if (f.bleed > 0) {
        const int64_t b = int64_t{f.bleed} * (int64_t{f.stats[Stat::AttackBlow]} + f.stats[Stat::AttackShot] + f.mana);
        int64_t loss = b < -99 ? 0 : std::min<int64_t>(b / 100, std::max(f.hp, 0));
        if (f.team == Team::Player && god) loss = 0;
        if (loss >= 1) {
            f.hp -= static_cast<int32_t>(loss);
            say(*this, "{name} bleeds for {loss}", {{"name", f.name}, {"loss", loss}});
            if (f.hp <= 0) {
                f.bleed = 0;
                f.standing = false;
                fall_upkeep();
                collapse(f.team);
                return false;
            }
        }
    }
    return true;
}

void Battle::finish_action(size_t index) {
    const Fighter& f = at_index(index);
    if (f.hp > 0 && f.actions <= 0) collapse(f.team);
    // Surrender, then the round limit.
    if (side_alive(Team::Player) && side_alive(Team::Enemy)) {
        bool any = false;
        std::optional<EndReason> first;
        for (Team side : {Team::Player, Team::Enemy}) {
            bool gives_up = true;
            for (const Fighter& g : fighters)
                if (g.team == side && g.living() && static_cast<int32_t>(g.surrender) < 1) gives_up = false;
            if (!gives_up) continue;
            // Only a side that still has someone can give up.
            if (!side_alive(side)) continue;
            uint32_t sum = 0;
            for (Fighter& g : fighters)
                if (g.team == side && g.living()) {
                    g.left = true;
                    g.hp = 0;
                    sum += g.surrender;
                }
            if (side == Team::Enemy) {
                enemy_surrender_sum += sum;
                say(*this, "The enemy surrenders");
            } else {
                player_surrender_sum += sum;
                say(*this, "Your army surrenders");
            }
            any = true;
            if (!first) first = side == Team::Player ? EndReason::Surrender : EndReason::EnemySurrender;
        }
        if (any) {
            end = first;
        } else if (static_cast<int64_t>(round) >= round_limit(*this)) {
            end = EndReason::TurnsOut;
            say(*this, "Turn {round} ends the battle", {{"round", round}});
        }
    }
    if (count_sides) PATCH.slot().side_blocks = {living_of(Team::Player), living_of(Team::Enemy)};
    advance();
}

void Battle::advance() {
    active.reset();
    std::vector<size_t> lists[2];
    for (;;) {
        if (fighters.empty() || !side_alive(Team::Player) || !side_alive(Team::Enemy) || end) return;
        order_of(*this, Team::Player, lists[0]);
        order_of(*this, Team::Enemy, lists[1]);
        bool round_over = false;
        if (content->experimental.strict_initiative) {
            std::optional<size_t> best;
            int32_t best_ini = 0;
            for (const auto& list : lists)
                for (size_t i : list) {
                    const Fighter& f = fighters[i];
                    const int32_t ini = f.now[Stat::Initiative];
                    if (ini > 0 && f.actions > 0 && (!best || ini > best_ini)) {
                        best = i;
                        best_ini = ini;
                    }
                }
            if (best) {
                level = best_ini;
                if (next_level == 0) next_level = best_ini;
                active = best;
                return;
            }
            level = 0;
            round_over = true;
        } else {
            for (;;) {
                if (phase == 0 && cursor == 0 && level > 0) {
                    int32_t m = 0;
                    for (const auto& list : lists)
                        for (size_t i : list)
                            if (fighters[i].actions >= 1) m = std::max(m, fighters[i].now[Stat::Initiative]);
                    level = std::min(level, std::max(0, m));
                }
                if (level < 1) {
                    round_over = true;
                    break;
                }
                const auto& list = lists[phase == 0 ? 0 : 1];
                if (cursor < list.size()) {
                    const Fighter& f = fighters[list[cursor]];
                    if (f.now[Stat::Initiative] >= level && f.actions > 0) {
                        if (next_level == 0) next_level = level;
                        active = list[cursor];
                        return;
                    }
                }
                if (cursor + 1 < list.size()) {
                    ++cursor;
                } else if (phase == 0) {
                    phase = 1;
                    cursor = 0;
                } else {
                    phase = 0;
                    cursor = 0;
                    level -= 1;
                }
            }
        }
        if (!round_over) return;
        if (static_cast<int64_t>(round) < round_limit(*this)) {
            start_turn();
            continue;
        }
        end = EndReason::TurnsOut;
        return;
    }
}

}  // namespace rules::battle
