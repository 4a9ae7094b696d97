#include "game/rules/ai/plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/frame_probe/frame_probe.hpp"
#include "core/base/reused.hpp"
#include "game/rules/ai/arrive.hpp"
#include "game/rules/ai/profile.hpp"
#include "game/rules/ai/score.hpp"
#include "game/rules/ai/sim.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai {

namespace {

using world::Army;
using world::Location;
using world::LocationKind;

int8_t location_relation(const Location& l, uint8_t faction) {
    if (faction == 1) return l.attitude;
    if (faction >= 2 && faction <= 4) return world::relation(l.relations[faction - 1]);
    return 0;
}

bool fortified(LocationKind k) {
    return k == LocationKind::Town || k == LocationKind::Castle || k == LocationKind::Fort || k == LocationKind::Ruins;
}

Priorities priorities_of(const playthrough::Game& g, const Army& a) {
    return Priorities::of(g.content->options, a.ai.model);
}

bool hero_sails(const playthrough::Game& g) { return g.aboard(); }

}  // namespace

int8_t attitude_toward(const world::Location& l, uint8_t faction) {
    if (faction == 1) return l.attitude;
    if (faction >= 2 && faction <= 4) return world::relation(l.relations[faction - 1]);
    return 0;
}

int64_t spare_gold_raw(const playthrough::Game& g, size_t army) {
    const Army& a = g.world.armies.at(army);
    const TroopTotals t = totals(*g.content, a.troops, a.mind.defence);
    const int64_t daily = (int64_t{t.wages} + 2 * int64_t{t.upkeep}) / 3;
    const int64_t income = int64_t{a.mind.income} + a.mind.village_avg;
    int64_t r;
    if (a.ai.style == Style::Feudal) {
        const int64_t n = g.content->options.need_upkeep_day;
        r = a.gold + income * (n - 1) - daily * n;
    } else {
        r = a.gold + income - daily;
    }
    return std::min<int64_t>(a.gold, r);
}

int32_t spare_gold(const playthrough::Game& g, size_t army) {
    return saturate(std::max<int64_t>(spare_gold_raw(g, army), 0));
}

int32_t army_score_of(const playthrough::Game& g, size_t army, std::optional<size_t> target, const Side& own) {
    const Army& a = g.world.armies.at(army);
    const auto& o = g.content->options;
    Side def;
    int32_t other_speed;
    int8_t l, m;
    if (target) {
        const Army& t = g.world.armies.at(*target);
        def = army_side(g, *target, 0);
        other_speed = static_cast<int32_t>(std::max<uint32_t>(t.speed, 1));
        l = relation_toward(a, t.faction);
        m = relation_toward(t, a.faction);
    } else {
        def.units = g.squad;
        std::optional<uint64_t> at = g.location;
        if (!at) {
            const map::Cell c = g.tile();
            if (auto k = g.world.location_covering(c.first, c.second)) at = *k;
        }
        if (at && *at < g.world.locations.size()) {
            const Location& loc = g.world.locations[*at];
            if (std::holds_alternative<world::PlayerOwner>(loc.owner) || loc.attitude >= 1)
                def.defence = std::max(loc.garrison_defence, 0);
        }
        def.strength_bd = g.hero_strength_bd;
        other_speed = g.speed_set        ? static_cast<int32_t>(std::min<uint32_t>(*g.speed_set, INT32_MAX))
                      : g.archetype == 3 ? 4
                                         : 5;
        l = relation_toward(a, 1);
        m = hero_relation(g, a.faction);
    }
    const SimResult sim = g.sim_cache.get(*g.content, own, def);
    const int8_t f = (l < 0 || m < 0) ? (l < -1 ? l : int8_t{-1}) : static_cast<int8_t>((l + m) / 2);
    return army_score(sim, a.ai.aggression, f, priorities_of(g, a).min_attack_army, o.zero_density,
                      static_cast<int32_t>(std::max<uint32_t>(a.speed, 1)), other_speed, o.battle_end_turn);
}

void contacts(const playthrough::Game& g, std::vector<Contact>& out) {
    out.clear();
    out.reserve(g.world.armies.size() + 1);
    out.push_back({true, 0});
    for (size_t k = 0; k < g.world.armies.size(); ++k) {
        const Army& a = g.world.armies[k];
        if (a.ai.enabled && !a.mind.beaten_mark) out.push_back({false, k});
    }
}

int32_t building_score_with(const playthrough::Game& g, size_t army, size_t location, int32_t spare, int32_t strength,
                            const Side& own, const std::vector<Contact>& cs) {
    const Army& a = g.world.armies.at(army);
    const Location& l = g.world.locations.at(location);
    const content::Content& c = *g.content;
    const auto& o = c.options;
    if (l.kind == LocationKind::StoneBridge || l.kind == LocationKind::WoodenBridge || a.mind.beaten_mark) return 0;
    const Priorities pri = priorities_of(g, a);
    const bool own_it = owns(l, a);
    const double G = spare, P = strength;
    // Village.
    int64_t v = 0;
    if (l.tribute_gold != 0 && (own_it || l.kind == LocationKind::Village)) {
        const double w = (1.0 - l.tribute_gold / (G + pri.gold_village)) *
                         (static_cast<double>(pri.max_village) - pri.min_village);
        v = pri.min_village + std::max<int64_t>(fpu_round(w), 0);
        if (a.ai.style != Style::Feudal) v *= 3;
    }
    // Purchase.
    int64_t u = 0;
    const bool hostile = (a.faction == 1 && l.attitude < 0) ||
                         (a.faction >= 2 && a.faction <= 4 && location_relation(l, a.faction) < 0);
    if (spare >= 1 && !hostile) {
        int64_t recruit = 0;
        if (a.troops.size() <= 11 && !l.recruits.empty()) {
            const qm::data::Nature::Value nature =
                a.troops.empty() ? qm::data::Nature::Normal : qm::data::Nature::Value(c.unit(a.troops[0].unit).nature);
            int64_t n = 0, total = 0;
            for (const world::Recruit& r : l.recruits) {
                const auto& d = c.unit(r.unit);
                if (d.nature != nature) continue;
                const int64_t s = std::max(r.stock.value_or(0), 0);
                n += s;
                total += s * d.cost;
            }
            if (n >= 1) recruit = total / n * std::min<int64_t>(12 - static_cast<int64_t>(a.troops.size()), n);
        }
        int64_t items = 0;
        if (l.shop) {
            int64_t sum = 0, j = 0;
            for (const auto& p : l.shop->places) {
                if (!p || p->fixed) continue;
                const auto* def = c.try_item(p->item);
                const int64_t price = def ? std::llabs(int64_t{def->cost}) : 0;
                if (price <= spare) {
                    sum += price;
                    ++j;
                }
            }
            int64_t free = 0;
            for (const world::Troop& t : a.troops)
                for (const auto& cell : t.worn) free += !cell.has_value();
            if (j >= 1) items = sum / j * std::min(free, j);
        }
        const int64_t w = recruit == 0 ? items : std::max(recruit, items);
        if (w >= 1)
            u = fpu_round(static_cast<double>(pri.min_purchase) * pri.gold_purchase / static_cast<double>(w) +
                          static_cast<double>(pri.max_purchase) * pri.gold_purchase / G);
    }
    // Attack.
    int64_t k = 0;
    const int8_t h = relation_toward(a, l.faction);
    bool foe;
    if (a.faction == 1) foe = l.attitude < 0 || h < 0;
    else if (a.faction >= 2 && a.faction <= 4) foe = h < 0 || location_relation(l, a.faction) < 0;
    else foe = h < 0;
    if (foe && !own_it && a.ai.style != Style::Peasant && fortified(l.kind) &&
        !(l.kind == LocationKind::Town && h >= -2)) {
        int64_t n =
            fpu_round(static_cast<double>(pri.min_attack_castle) * 50.0 / (static_cast<double>(l.gold_income) + 1.0));
        if (n == 0 || n == 1) n = 1;
        const bool defended = !l.garrison.empty() || !l.stationed.empty();
        if (defended) {
            Side d;
            for (const world::Troop& t : l.garrison) d.units.push_back(playthrough::troop_unit_stats(c, t));
            for (const world::Stationed& s : l.stationed) d.units.push_back(s.unit);
            d.defence = d.strength_bd = l.garrison_defence;
            d.bare = l.strengths_bare;
            const SimResult sim = g.sim_cache.get(c, own, d);
            const double a0 = sim.attacker_before, a1 = sim.attacker_after, b0 = sim.defender_before,
                         b1 = sim.defender_after;
            if ((a1 < a0 || b1 < b0) && sim.turns != o.battle_end_turn) {
                const double ours = std::min(a0, a1), their = std::min(b0, b1);
                const bool possible = a.ai.style == Style::Feudal
                                          ? ours + fpu_round(a0 * a.ai.aggression / 100.0) > 0
                                          : their <= static_cast<double>(static_cast<int64_t>(b0) / 2);
                if (possible)
                    n = std::max<int64_t>(n + fpu_round((1.0 - ours / a0 + their / b0) * (o.zero_density * 30.0) + 1.0),
                                          1);
                else n = -100000;
            }
        } else {
            n = n / 4 + 1;
        }
        k = l.gold_income == 0 && !defended ? n * 50 : n;
        for (const Contact& ct : cs) {
            if (ct.hero) continue;
            const Army& guard = g.world.armies[ct.army];
            if (!guard.patrols || guard.patrol_radius != 0 || guard.mind.goal || guard.mind.standing != location)
                continue;
            auto it = a.mind.scores.find(guard.uid);
            if ((it != a.mind.scores.end() && it->second < 0) || army_score_of(g, army, ct.army, own) < 0) k = -100000;
        }
    }
    // Garrison.
    int64_t q = 0;
    if (own_it && fortified(l.kind)) {
        const double gs = totals(c, l.garrison, l.garrison_defence).strength;
        const double span = static_cast<double>(pri.max_garrison) - pri.min_garrison;
        if (P < gs) q = pri.min_garrison + fpu_round(span * P / gs);
        else if (P > gs) q = pri.min_garrison + fpu_round(gs * span / P);
    }
    if (k < 0) return -1;
    int64_t best = 0;
    for (int64_t x : {v, u, k, q})
        if (x > 0 && (best == 0 || x < best)) best = x;
    return saturate(best);
}

int32_t building_score(const playthrough::Game& g, size_t army, size_t location) {
    const Army& a = g.world.armies.at(army);
    std::vector<Contact> seen;
    contacts(g, seen);
    return building_score_with(g, army, location, spare_gold(g, army),
                               totals(*g.content, a.troops, a.mind.defence).strength, army_side(g, army, 1), seen);
}

namespace {

void rescore_now(playthrough::Game& g, size_t army) {
    const int32_t spare = spare_gold(g, army);
    const Army& a = g.world.armies.at(army);
    const int32_t strength = totals(*g.content, a.troops, a.mind.defence).strength;
    const Side side = army_side(g, army, 1);
    std::vector<Contact> cs;
    contacts(g, cs);
    std::vector<int32_t> scores;
    scores.reserve(g.world.locations.size());
    for (size_t l = 0; l < g.world.locations.size(); ++l)
        scores.push_back(building_score_with(g, army, l, spare, strength, side, cs));
    g.world.armies[army].mind.buildings = std::move(scores);
}

}  // namespace

void rescore_buildings(playthrough::Game& g, size_t army) {
    frame_probe::count_rescore();
    frame_probe::time(frame_probe::Stage::ai_rescore, [&] { rescore_now(g, army); });
}

bool ai_plan(playthrough::Game& g, size_t army, const Scan& scan, const HeroSpots& spots) {
    const content::Content& c = *g.content;
    const auto& o = c.options;
    const map::TileMap& m = g.world.tiles();
    const uint32_t uid = g.world.armies.at(army).uid;
    // Army targets within the style's distance, rescored when not clean.
    {
        Army& a = g.world.armies[army];
        const int32_t reach = o.ai_distance[static_cast<size_t>(a.ai.style)];
        std::optional<Side> side;
        for (const Sighting& s : scan.sightings) {
            if (s.distance < 1 || s.distance > reach) continue;
            const uint32_t key = s.hero ? 0 : g.world.armies[s.army].uid;
            if (a.mind.clean.count(key)) continue;
            if (!side) side = army_side(g, army, 1);
            const int32_t score = army_score_of(g, army, s.hero ? std::nullopt : std::optional<size_t>(s.army), *side);
            a.mind.scores[key] = score;
            a.mind.clean.insert(key);
        }
    }
    g.ai_stats.paths += 1;
    // The slice's plan count sizes the planner pool for the next slice.
    g.plans_made += 1;
    frame_probe::count_plan();
    Army& a = g.world.armies[army];
    const Priorities pri = priorities_of(g, a);
    const int32_t W = std::max(m.width, 0), H = std::max(m.height, 0);
    std::vector<uint16_t> mask = flood_pool::take_mask(static_cast<size_t>(W) * static_cast<size_t>(H));
    base::Reused<flood_pool::Target> held_targets;
    std::vector<flood_pool::Target>& targets = *held_targets;
    targets.reserve(g.world.locations.size() + scan.sightings.size() + a.mind.wander.size());
    const map::Cell here = a.tile(m);
    // Healing wish.
    {
        const TroopTotals t = totals(c, a.troops, a.mind.defence);
        const int64_t gold = std::min<int64_t>(a.gold, spare_gold_raw(g, army));
        if (gold >= 1 && (t.heal_cost > 0 || t.raise_cost > 0)) {
            int64_t want = fpu_round((1.0 - static_cast<double>(t.missing_hp) / t.max_hp) *
                                         (static_cast<double>(pri.max_healing) - pri.min_healing) +
                                     pri.min_healing);
            if (gold < t.heal_cost) want = fpu_round(static_cast<double>(t.heal_cost) * want / gold);
            for (size_t l = 0; l < g.world.locations.size(); ++l) {
                const Location& loc = g.world.locations[l];
                if (!loc.has_barracks) continue;
                const bool friendly = a.faction == 1                     ? loc.attitude >= 0
                                      : a.faction >= 2 && a.faction <= 4 ? location_relation(loc, a.faction) >= 0
                                                                         : true;
                if (!friendly) continue;
                const int64_t cost =
                    t.raise_cost >= 1 && (loc.kind == LocationKind::Town || loc.kind == LocationKind::Church) ? 3 * want
                                                                                                              : want;
                if (a.mind.buildings.size() <= l) a.mind.buildings.resize(l + 1, 0);
                if (cost < a.mind.buildings[l]) a.mind.buildings[l] = saturate(cost);
            }
        }
    }
    const world::CellXY centre = a.box_centre ? *a.box_centre : a.post;
    auto in_box = [&](int32_t x, int32_t y) {
        return std::abs(x - centre[0]) <= a.patrol_radius && std::abs(y - centre[1]) <= a.patrol_radius;
    };
    // Buildings.
    if (!a.ai.no_buildings)
        for (size_t l = 0; l < g.world.locations.size() && l < a.mind.buildings.size(); ++l) {
            const int32_t s = a.mind.buildings[l];
            const auto tile = g.world.locations[l].tile;
            if (s < 1 || (a.patrols && !in_box(tile[0], tile[1]))) continue;
            targets.push_back({tile[0], tile[1], s});
        }
    // Armies and the hero.
    for (const Sighting& s : scan.sightings) {
        const Army* t = s.hero ? nullptr : &g.world.armies[s.army];
        const map::Cell tc = t ? t->tile(m) : spots.hero;
        const uint8_t tf = t ? t->faction : 1;
        const int8_t l = relation_toward(a, tf);
        const int8_t mr = t ? relation_toward(*t, a.faction) : hero_relation(g, a.faction);
        const bool hostile = l < 0 || mr < 0;
        const uint32_t key = t ? t->uid : 0;
        int64_t cost;
        if (hostile) {
            auto it = a.mind.scores.find(key);
            cost = it == a.mind.scores.end() ? 0 : it->second;
        } else if (a.ai.no_talk) {
            cost = 0;
        } else {
            int64_t n;
            if (t && t->uid != 0) {
                auto it = a.mind.talk.find(t->uid);
                n = it == a.mind.talk.end() ? 0 : it->second;
            } else {
                n = a.talk;
            }
            cost = n > 0 ? std::max<int64_t>(800 - n, 0) + pri.min_talking : -((-n) / 100);
        }
        const float spread = t && patrol_stand(*t) ? 5.0f : 1.0f;
        if (a.ai.player_only) {
            if (t) cost = cost < 0 ? cost : 0;
            else if (cost == 0) cost = 1;
        }
        if (t && t->ai.ignored) cost = 0;
        if (!t && hostile && g.cheats.peace && cost >= 0) continue;
        if (cost > 0) {
            if (a.patrols && !(in_box(here.first, here.second) && in_box(tc.first, tc.second))) continue;
            if (a.mind.just_respawned) continue;
            targets.push_back({tc.first, tc.second, saturate(cost)});
        } else if (cost < 0) {
            const bool sails = t ? t->ship != 0 : hero_sails(g);
            if (sails == (a.ship != 0)) {
                const int32_t s1 = saturate(-cost);
                repulsion(mask, W, H, tc.first, tc.second, s1, spread);
                repulsion(mask, W, H, tc.first, tc.second, saturate(-5 * cost), 25.0f * spread);
            }
        }
    }
    // Dangerous buildings are closed.
    for (size_t l = 0; l < g.world.locations.size() && l < a.mind.buildings.size(); ++l) {
        const Location& loc = g.world.locations[l];
        if (a.mind.buildings[l] >= 0 || loc.size[0] < 1) continue;
        const int32_t w = loc.size[0], h = std::max(loc.size[1], 1);
        for (int32_t y = loc.anchor[1] - loc.size[1] + 1; y < loc.anchor[1] - loc.size[1] + 1 + h; ++y)
            for (int32_t x = loc.anchor[0] - w + 1; x <= loc.anchor[0]; ++x) {
                const int64_t i = int64_t{x} + int64_t{y} * W;
                if (i >= 0 && static_cast<size_t>(i) < mask.size()) mask[static_cast<size_t>(i)] = 0;
            }
    }
    base::Reused<Contact> held_contacts;
    const std::vector<Contact>& cs = *held_contacts;
    contacts(g, *held_contacts);
    auto close = [&](map::Cell cell) {
        if (m.inside(cell.first, cell.second)) mask[m.index(cell.first, cell.second)] = 0;
    };
    for (const Contact& ct : cs)
        if (!ct.hero) {
            const Army& o2 = g.world.armies[ct.army];
            if (o2.patrols && o2.patrol_radius == 0 && !o2.mind.goal) close(o2.tile(m));
        }
    for (const Contact& ct : cs)
        if (!ct.hero) {
            const Army& o2 = g.world.armies[ct.army];
            if ((o2.ai.ignored || a.ai.ignored) && ai_distance(m.grid, here, o2.tile(m)) <= 10) close(o2.tile(m));
        }
    // Wander points.
    if (!a.ai.no_random || a.mind.idle > 10)
        for (const AiCell& w : a.mind.wander)
            if (w[0] >= 1 && w[0] < W && w[1] >= 0 && w[1] < H && mask[m.index(w[0], w[1])] != 0)
                targets.push_back({w[0], w[1], pri.min_random});
    // Cells the route must not enter: where the neighbours stand and step next.
    base::Reused<map::Cell> held_blocked;
    std::vector<map::Cell>& blocked = *held_blocked;
    blocked.reserve(2 * scan.sightings.size());
    for (const Sighting& s : scan.sightings) {
        if (s.distance < 1 || s.distance > o.ai_get_path_distance) continue;
        if (s.hero) {
            blocked.push_back(spots.hero);
            blocked.push_back(spots.second ? *spots.second : spots.hero);
        } else {
            const uint32_t other = g.world.armies[s.army].uid;
            settle(g, other);
            auto k = army_by_uid(g.world, other);
            if (!k) continue;
            const Army& t = g.world.armies[*k];
            const map::Cell tc = t.tile(m);
            blocked.push_back(tc);
            blocked.push_back(t.path.empty() ? tc : map::Cell{t.path[0][0], t.path[0][1]});
        }
    }
    settle(g, uid);
    while (g.pending_plans.size() >= flood_pool::outstanding_cap()) {
        PendingPlan p = std::move(g.pending_plans.front());
        g.pending_plans.pop_front();
        apply_plan(g, p.uid, p.ticket.wait());
    }
    auto self = army_by_uid(g.world, uid);
    if (!self) return true;
    const Army& me = g.world.armies[*self];
    const std::vector<uint16_t>& costs = me.ship ? m.water : m.land;
    const bool fast = g.experimental.fast_ai;
    const flood_pool::Options opts{fast && m.cell_count() > 89999, 64, fast};
    const uint32_t tag = static_cast<uint32_t>(std::max(o.ai_get_path_distance, 0));
    if (m.cell_count() / 64 >= 625 && flood_pool::ACTIVE.load() != 0) {
        flood_pool::PlanInput in;
        in.map.width = m.width;
        in.map.height = m.height;
        in.map.grid = m.grid;
        // An alias of the world's own grid keeps it alive while the plan is out.
        in.costs = flood_pool::Costs(g.world.map, &costs);
        in.mask = std::move(mask);
        in.targets = std::move(targets);
        in.from = here;
        in.blocked = std::move(blocked);
        in.tag = tag;
        in.options = opts;
        frame_probe::count_flood();
        flood_pool::Ticket t =
            frame_probe::time(frame_probe::Stage::ai_flood, [&] { return flood_pool::dispatch(std::move(in)); });
        if (t.is_ready()) apply_plan(g, uid, t.wait());
        else g.pending_plans.push_back({uid, std::move(t)});
    } else {
        apply_plan(g, uid, frame_probe::time(frame_probe::Stage::ai_flood, [&] {
                       return g.plan_memo.get(m, costs, mask, targets, here, blocked, tag, opts);
                   }));
        flood_pool::give_back(std::move(mask));
    }
    return true;
}

}  // namespace rules::ai
