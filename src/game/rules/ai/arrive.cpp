#include "game/rules/ai/arrive.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/base/reused.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/hire.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/economy/price.hpp"
#include "game/rules/economy/relation_price.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai {

namespace {

using world::Army;
using world::Location;
using world::LocationKind;

bool bridge(LocationKind k) { return k == LocationKind::StoneBridge || k == LocationKind::WoodenBridge; }

void bump(int32_t& v, int64_t by) { v = saturate(int64_t{v} + by); }

int64_t troop_wage(const content::Content& c, const world::Troop& t) {
    if (t.kind == content::WageKind::Recruit) return c.wage(t.unit);
    return std::max(c.unit(t.unit).cost, 0) / std::max(c.options.cost_mercenary_div, 1);
}

void noon(playthrough::Game& g, Army& a, double now) {
    const content::Content& c = *g.content;
    int64_t income = a.ai.extra_income, surplus = 0;
    for (Location& l : g.world.locations) {
        if (owns(l, a) && (l.kind == LocationKind::Castle || l.kind == LocationKind::Fort)) {
            income += l.tribute_gold;
            surplus += int64_t{l.tribute_gold} - l.gold_income;
            l.tribute_gold = 0;
        } else if (l.kind == LocationKind::Village && l.linked && *l.linked < g.world.locations.size() &&
                   owns(g.world.locations[*l.linked], a)) {
            income += l.tribute_gold;
            l.tribute_gold = 0;
        }
    }
    a.mind.next_noon = (std::floor(now / 1440.0) + 1) * 1440.0 + 720.0;
    bump(a.gold, income);
    a.mind.income = saturate(income - surplus);
    const uint64_t today = static_cast<uint64_t>(std::max(now, 0.0));
    if (a.ai.style != Style::Feudal) {
        for (world::Troop& t : a.troops) {
            t.unpaid = false;
            t.last_paid = today;
        }
    } else {
        // AI armies keep no mana, so they are never short of it.
        int64_t wages = totals(c, a.troops, a.mind.defence).wages;
        if (economy::army_has(c, a.troops, qm::data::Bonus::AddPayment))
            wages = wages * ((c.experimental.rear_service_flat || g.stored_income != 0) ? 178 : 78) / 256;
        bump(a.gold, -wages);
        if (a.gold < 0) {
            for (world::Troop& t : a.troops) t.unpaid = false;
            while (a.gold < 0) {
                world::Troop* pick = nullptr;
                int64_t least = 0;
                for (world::Troop& t : a.troops) {
                    if (t.unpaid || c.paid_in_mana(t.unit) ||
                        (t.kind != content::WageKind::Recruit && t.kind != content::WageKind::Mercenary))
                        continue;
                    const int64_t wage = troop_wage(c, t);
                    if (!pick || wage < least) {
                        pick = &t;
                        least = wage;
                    }
                }
                if (!pick) {
                    bump(a.gold, 100000);
                    break;
                }
                pick->unpaid = true;
                bump(a.gold, least);
            }
            for (world::Troop& t : a.troops)
                if (!t.unpaid) t.last_paid = today;
            a.gold = 0;
            const uint64_t grace = static_cast<uint64_t>(std::max(c.options.max_time_not_upkeep, 0));
            std::erase_if(a.troops, [&](const world::Troop& t) { return t.last_paid + grace < today; });
        } else {
            for (world::Troop& t : a.troops) {
                t.last_paid = today;
                t.unpaid = false;
            }
        }
        mark_dirty(g.world.armies, a.uid);
    }
}

}  // namespace

bool ai_in_building(const playthrough::Game& g, size_t location, int32_t enabled, uint8_t id, size_t army) {
    if (enabled == 0 || location >= g.world.locations.size()) return false;
    const Location& l = g.world.locations[location];
    auto* o = std::get_if<world::ArmyOwner>(&l.owner);
    if (!o || o->id != id) return false;
    if (l.kind != LocationKind::Town && l.kind != LocationKind::Castle && l.kind != LocationKind::Fort) return false;
    const auto& b = g.world.armies.at(army).mind.buildings;
    return location < b.size() && b[location] > 0;
}

bool ai_heal(playthrough::Game& g, size_t army, size_t location, double now) {
    const content::Content& c = *g.content;
    const auto& o = c.options;
    Army& a = g.world.armies.at(army);
    const Location& l = g.world.locations.at(location);
    const int8_t r = attitude_toward(l, a.faction);
    const bool own = owns(l, a);
    bool healed = false;
    if (totals(c, a.troops, a.mind.defence).heal_cost > 0) {
        const bool undead = !a.troops.empty() && c.unit(a.troops[0].unit).nature == qm::data::Nature::Undead;
        const bool can = std::any_of(l.recruits.begin(), l.recruits.end(), [&](const world::Recruit& rc) {
            return (c.unit(rc.unit).nature == qm::data::Nature::Undead) == undead;
        });
        if (can)
            for (world::Troop& t : a.troops) {
                if (t.died_at) continue;
                auto [h, m] = troop_hp(c, t);
                if (h >= m) continue;
                const int64_t base = fpu_round(c.unit(t.unit).cost / (100.0 / o.healing_const) * h / m);
                const int32_t price = economy::relation_price(saturate(base), r, own);
                if (price < a.gold) {
                    a.gold -= price;
                    t.hurt = 0;
                    a.mind.busy_until = now + o.healing_time;
                    healed = true;
                }
            }
    }
    if ((l.kind == LocationKind::Church || l.kind == LocationKind::Town) && !a.troops.empty() &&
        totals(c, a.troops, a.mind.defence).raise_cost > 0) {
        std::vector<bool> tried(a.troops.size(), false);
        for (;;) {
            std::optional<size_t> pick;
            int32_t best = 0;
            for (size_t k = 0; k < a.troops.size(); ++k) {
                if (!a.troops[k].died_at || tried[k]) continue;
                const int32_t v = tactical_now(c, a.troops[k], a.mind.defence);
                if (!pick || v > best) {
                    pick = k;
                    best = v;
                }
            }
            if (!pick) break;
            world::Troop& t = a.troops[*pick];
            const int32_t price =
                economy::relation_price(saturate(fpu_round(o.resurect_const / 100.0 * c.unit(t.unit).cost)), r, own);
            if (price < a.gold) {
                a.gold -= price;
                t.died_at.reset();
                t.kept_death.reset();
                t.hurt = 0;
                a.mind.busy_until = now + o.healing_time;
                healed = true;
            } else {
                tried[*pick] = true;
            }
        }
    }
    return healed;
}

std::optional<uint8_t> ai_arrive_rules(playthrough::Game& g, uint32_t uid, const HeroSpots& spots) {
    auto found = army_by_uid(g.world, uid);
    if (!found) return std::nullopt;
    const content::Content& c = *g.content;
    const double now = g.clock.minutes;
    world::World& w = g.world;
    const map::TileMap& m = w.tiles();
    {
        Army& a = w.armies[*found];
        if (a.home && *a.home < w.locations.size() && !owns(w.locations[*a.home], a)) {
            const int32_t s = building_score(g, *found, *a.home);
            Army& again = w.armies[*found];
            again.mind.buildings.resize(w.locations.size(), 0);
            again.mind.buildings[*a.home] = s;
        }
    }
    if (now > w.armies[*found].mind.next_noon) {
        noon(g, w.armies[*found], now);
        rescore_buildings(g, *found);
    }
    {
        Army& a = w.armies[*found];
        if (totals(c, a.troops, a.mind.defence).raise_cost > 0) {
            const double window = std::max(c.options.max_time_resurection, 0);
            std::erase_if(a.troops,
                          [&](const world::Troop& t) { return t.died_at && now > window + double(*t.died_at); });
        }
    }
    // Contacts.
    std::optional<uint8_t> verdict;
    base::Reused<Contact> held_contacts;
    const std::vector<Contact>& cs = *held_contacts;
    contacts(g, *held_contacts);
    base::Reused<uint32_t> held_uids;
    std::vector<uint32_t>& uids = *held_uids;
    uids.reserve(cs.size());
    for (const Contact& ct : cs) uids.push_back(ct.hero ? 0 : w.armies[ct.army].uid);
    for (size_t n = 0; n < cs.size(); ++n) {
        auto ai = army_by_uid(w, uid);
        if (!ai) return std::nullopt;
        std::optional<size_t> ci;
        if (!cs[n].hero) {
            ci = army_by_uid(w, uids[n]);
            if (!ci || *ci == *ai) continue;
        }
        Army& a = w.armies[*ai];
        const uint8_t cf = ci ? w.armies[*ci].faction : 1;
        const int8_t r1 = relation_toward(a, cf);
        const int8_t r2 = ci ? relation_toward(w.armies[*ci], a.faction) : hero_relation(g, a.faction);
        const bool hostile = r1 < 0 || r2 < 0;
        int32_t& counter = ci ? a.mind.talk[w.armies[*ci].uid] : a.talk;
        if (!hostile) bump(counter, (int32_t{r1} + r2) / 2 + 1);
        const map::Cell here = a.tile(m);
        const map::Cell there = ci ? w.armies[*ci].tile(m) : spots.hero;
        if (std::abs(there.first - here.first) > 1 || std::abs(there.second - here.second) > 1) continue;
        if (hostile) {
            const uint32_t key = ci ? w.armies[*ci].uid : 0;
            auto cover = w.location_covering(there.first, there.second);
            if (cover && *cover < w.locations.size() && !bridge(w.locations[*cover].kind) &&
                (ci ? !owns(w.locations[*cover], w.armies[*ci])
                    : !std::holds_alternative<world::PlayerOwner>(w.locations[*cover].owner))) {
                auto shelter = [](std::map<uint32_t, int32_t>& scores, uint32_t k) {
                    auto it = scores.find(k);
                    if (it == scores.end()) scores[k] = 0;
                    else if (it->second > 0) it->second = std::min<int64_t>(3 * int64_t{it->second}, 10000);
                };
                shelter(a.mind.scores, key);
                if (ci) shelter(w.armies[*ci].mind.scores, a.uid);
                continue;
            }
            auto it = a.mind.scores.find(key);
            if (it == a.mind.scores.end() || it->second <= 0) continue;
            if (ci && w.armies[*ci].ai.ignored) continue;
            auto own_cover = w.location_covering(here.first, here.second);
            const bool on_bridge = own_cover && *own_cover < w.locations.size() && bridge(w.locations[*own_cover].kind);
            if (!ci) {
                if (!on_bridge || !g.aboard()) verdict = 0;
            } else if (!on_bridge || !w.armies[*ci].ship) {
                ai_battle(g, *ai, false, *ci);
            }
            continue;
        }
        if (ci || spots.engage) {
            const int32_t v = counter;
            if (!ci && v > 0) verdict = 1;
            if (ci || v > 0) {
                settle(g, uid);
                auto again = army_by_uid(w, uid);
                if (!again) return std::nullopt;
                Army& me = w.armies[*again];
                me.mind.countdown = 0;
                if (ci) me.mind.talk[uids[n]] = -500;
                else me.talk = -500;
                ai_wander(g, *again);
                if (ci) {
                    settle(g, uids[n]);
                    if (auto other = army_by_uid(w, uids[n])) {
                        w.armies[*other].mind.countdown = 0;
                        w.armies[*other].mind.talk[uid] = -500;
                    }
                }
            }
        }
    }
    // The building under the army.
    auto ai = army_by_uid(w, uid);
    if (!ai) return std::nullopt;
    const map::Cell here = w.armies[*ai].tile(m);
    auto at = w.location_at(here.first, here.second);
    if (!at || *at >= w.locations.size()) {
        Army& a = w.armies[*ai];
        if (a.mind.standing) {
            a.mind.standing.reset();
            a.mind.defence = 0;
            a.mind.strength_bd = 0;
            a.mind.wage_bill = totals(c, a.troops, 0).wages;
        }
        return verdict;
    }
    const size_t li = *at;
    {
        Army& a = w.armies[*ai];
        Location& l = w.locations[li];
        const int8_t c1 = relation_toward(a, l.faction), c3 = attitude_toward(l, a.faction);
        const bool friendly = (c1 >= 0 && c3 >= 0) || owns(l, a) || a.ai.style == Style::Peasant ||
                              (c1 >= -2 && l.kind == LocationKind::Town);
        if (friendly) {
            a.mind.standing = li;
        } else {
            if (std::holds_alternative<world::PlayerOwner>(l.owner) && g.location == li) return 0;
            bool won = ai_battle(g, *ai, true, li);
            ai = army_by_uid(w, uid);
            if (!ai) return verdict;
            if (auto* o = std::get_if<world::ArmyOwner>(&w.locations[li].owner)) {
                for (size_t k = 0; k < w.armies.size(); ++k) {
                    const Army& d = w.armies[k];
                    if (d.id == o->id && d.ai.enabled && d.mind.standing == li) {
                        if (k != *ai && !d.ai.ignored) won = ai_battle(g, *ai, false, k);
                        break;
                    }
                }
            }
            ai = army_by_uid(w, uid);
            if (!ai) return verdict;
            Army& me = w.armies[*ai];
            Location& loc = w.locations[li];
            if (won) {
                const bool capture = (loc.kind == LocationKind::Town && relation_toward(me, loc.faction) == -3) ||
                                     loc.kind == LocationKind::Village || loc.kind == LocationKind::Castle ||
                                     loc.kind == LocationKind::Fort;
                if (capture) {
                    const bool from_player = std::holds_alternative<world::PlayerOwner>(loc.owner);
                    loc.faction = me.faction;
                    loc.attitude = static_cast<int8_t>(me.ai.relations[0]);
                    loc.relations = me.ai.relations;
                    loc.owner = world::ArmyOwner{me.id};
                    loc.cleared = false;
                    if (!me.home) me.home = static_cast<uint32_t>(li);
                    g.ai_stats.captures += 1;
                    // The story hears of it when the slice ends ("building_lost").
                    if (from_player && g.has_story()) g.lost_buildings.push_back(loc.id);
                    report(g,
                           i18n::fill(i18n::tr("{name} took {place}."),
                                      {{"name", army_name(me.name)}, {"place", building_name(loc)}}),
                           loc.tile[0], loc.tile[1], from_player);
                } else if (loc.kind == LocationKind::Altar || loc.kind == LocationKind::Ruins) {
                    loc.owner = world::NeutralOwner{};
                    loc.faction = 3;
                    loc.attitude = 0;
                    loc.relations = {0, 0, 0, 0};
                }
                Army& again = w.armies[*army_by_uid(w, uid)];
                again.mind.standing = li;
                again.mind.defence = w.locations[li].garrison_defence;
            } else {
                me.mind.standing.reset();
            }
        }
    }
    ai = army_by_uid(w, uid);
    if (!ai) return verdict;
    {
        Army& a = w.armies[*ai];
        Location& l = w.locations[li];
        if (owns(l, a)) a.mind.defence = l.garrison_defence;
        if (a.mind.standing && !bridge(l.kind)) {
            if (a.ai.style != Style::Peasant) {
                if (a.ai.style == Style::Feudal && l.kind == LocationKind::Village && l.tribute_gold != 0) {
                    const int32_t v = l.tribute_gold;
                    l.tribute_gold = 0;
                    l.tribute_mana = 0;
                    bump(a.gold, v);
                    bump(a.mind.village_today, v);
                }
                ai_trade(g, *ai, li);
                Army& me = w.armies[*ai];
                if (owns(w.locations[li], me) || attitude_toward(w.locations[li], me.faction) >= 0) {
                    bool changed = false;
                    if (w.locations[li].has_barracks) {
                        changed = ai_heal(g, *ai, li, g.clock.minutes);
                        changed = ai_hire(g, *ai, li) || changed;
                    }
                    const auto holds = [&] {
                        const Army& now = w.armies[*ai];
                        return ai_in_building(g, li, now.ai.garrison_level, now.id, *ai);
                    };
                    if (holds()) {
                        ai_buy_garrison(g, *ai, li);
                        if (holds()) ai_reshuffle(g, *ai, li);
                        changed = true;
                    }
                    if (changed) mark_dirty(w.armies, uid);
                }
            }
            Army& me = w.armies[*army_by_uid(w, uid)];
            me.mind.wage_bill = totals(c, me.troops, 0).wages;
            settle(g, uid);
            Army& again = w.armies[*army_by_uid(w, uid)];
            again.mind.strength_bd = again.mind.defence;
            again.mind.countdown = 0;
        }
    }
    Army& a = w.armies[*army_by_uid(w, uid)];
    a.mind.buildings.resize(w.locations.size(), 0);
    a.mind.buildings[li] = 0;
    return verdict;
}

std::optional<uint8_t> ai_arrive(playthrough::Game& g, uint32_t uid, const HeroSpots& spots) {
    const bool peace = g.cheats.peace;
    std::optional<uint8_t> answer = ai_arrive_rules(g, uid, spots);
    auto i = army_by_uid(g.world, uid);
    if (!i) return std::nullopt;
    const map::TileMap& m = g.world.tiles();
    if (g.world.armies[*i].mind.goal) {
        if (auto* at = std::get_if<goals::Attack>(&g.world.armies[*i].mind.goal->goal)) {
            const map::Cell here = g.world.armies[*i].tile(m);
            auto near = [&](map::Cell c) {
                return std::abs(c.first - here.first) <= 1 && std::abs(c.second - here.second) <= 1;
            };
            if (auto* army = std::get_if<goals::ArmyTarget>(&at->target)) {
                for (size_t k = 0; k < g.world.armies.size(); ++k) {
                    const world::Army& t = g.world.armies[k];
                    if (t.id != army->id) continue;
                    const map::Cell tc = t.tile(m);
                    if (tc == here) continue;
                    if (near(tc)) {
                        if (k != *i) ai_battle(g, *i, false, k);
                        break;
                    }
                }
            } else if (near(spots.hero)) {
                answer = 0;
            }
        }
    }
    std::optional<uint8_t> verdict;
    if (answer == 1) verdict = 1;
    else if (answer == 0 && !peace && spots.engage) verdict = 0;
    i = army_by_uid(g.world, uid);
    if (i && g.world.armies[*i].mind.beaten_mark) {
        g.world.armies[*i].mind.beaten_mark = false;
        army_beaten(g, *i, true);
        return std::nullopt;
    }
    return verdict;
}

}  // namespace rules::ai
