#include "game/rules/ai/battles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/diag/panic.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/ai/hire.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/sim.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai {

namespace {

constexpr size_t NEWS_KEPT = 30;

void give_up_worn(world::Troop& t, std::vector<uint32_t>& loot) {
    for (auto& cell : t.worn)
        if (cell) {
            loot.push_back(*cell);
            cell.reset();
        }
}

void give_up_items(units::Unit& u, std::vector<uint32_t>& loot) {
    for (auto& cell : u.items)
        if (cell) {
            loot.push_back(*cell);
            cell.reset();
        }
}

// A unit stationed in a building that held: its share of the battle's
// experience, then a promotion the AI may pick for it.
void stationed_gain_xp(const content::Content& c, rng::Rng& r, units::Unit& u, int32_t award, int32_t percent,
                       std::vector<uint32_t>& loot) {
    u.gain_xp(c, saturate(int64_t{percent} * award / 100));
    auto [promote, next] = ai_pick(c, r, u.def, u.level);
    if (!promote) return;
    const int32_t before = u.max_hp(c);
    u.def = next;
    u.level = 1;
    u.xp = 0;
    give_up_items(u, loot);
    u.follow_max(c, before);
}

// Spoils never run backwards: a loser in debt pays nothing.
int32_t spoils(int32_t gold, const qm::data::GlobalOptions& o) {
    if (gold <= 0) return 0;
    return gold < o.min_victory_gold ? gold : gold / std::max(o.victory_gold_div, 1);
}

void add_gold(int32_t& to, int64_t amount) { to = saturate(int64_t{to} + amount); }

void revive_leader(const content::Content& c, std::vector<world::Troop>& troops) {
    if (troops.empty() || !troops[0].died_at) return;
    world::Troop& t = troops[0];
    t.died_at.reset();
    t.kept_death.reset();
    t.hurt = troop_max_hp(c, t) - 1;
}

}  // namespace

void rescale_hp(world::Troop& t, int32_t h, int32_t m, int32_t n) {
    int32_t h2;
    float c2 = 0.0f;
    if (h <= 0) h2 = h;
    else if (h >= m) h2 = n;
    else {
        const float x = static_cast<float>((static_cast<double>(h) + t.carry) * n / m);
        const int32_t v = static_cast<int32_t>(x);
        h2 = std::min(std::max(v, 1), n);
        if (v != 0 && std::max(v, 1) <= n) c2 = x - static_cast<float>(v);
    }
    t.carry = c2;
    t.hurt = std::max(n - h2, 0);
}

uint32_t troop_gain_xp(const content::Content& c, world::Troop& t, int32_t x) {
    if (x <= 0) return 0;
    auto [h, m] = troop_hp(c, t);
    t.xp = saturate(int64_t{t.xp} + x);
    uint32_t levels = 0;
    // A threshold of 0 or less would never end; levels stop at the i32 range.
    for (int32_t need = c.xp_to_next(t.unit, t.level); need > 0 && t.xp >= need && t.level < INT32_MAX;
         need = c.xp_to_next(t.unit, t.level)) {
        t.level += 1;
        t.xp -= need;
        ++levels;
    }
    if (levels > 0 && !t.died_at) rescale_hp(t, h, m, troop_max_hp(c, t));
    return levels;
}

void ai_gain_xp(const content::Content& c, rng::Rng& r, world::Troop& t, int32_t award, int32_t percent,
                std::vector<uint32_t>& loot) {
    troop_gain_xp(c, t, saturate(int64_t{percent} * award / 100));
    auto [promote, next] = ai_pick(c, r, t.unit, t.level);
    if (!promote) return;
    auto [h, m] = troop_hp(c, t);
    t.unit = next;
    t.level = 1;
    t.xp = 0;
    give_up_worn(t, loot);
    if (!t.died_at) rescale_hp(t, h, m, troop_max_hp(c, t));
}

void report(playthrough::Game& g, const std::string& text, int32_t column, int32_t row, bool forced) {
    const map::Cell hero = g.tile();
    const size_t index = g.archetype == 2 ? 16 : g.archetype == 3 ? 20 : 18;
    const auto& stamps = fog::stamp::stamps();
    bool seen = false;
    if (index < stamps.size())
        for (const fog::Offset& o : stamps[index])
            if (o.dx == column - hero.first && o.dy == row - hero.second) seen = true;
    if (!seen && !forced) return;
    AiNews n{text, {column, row}, g.now()};
    g.pending.push_back(playthrough::BattleNews{n});
    g.ai_log.push_back(std::move(n));
    while (g.ai_log.size() > NEWS_KEPT) g.ai_log.erase(g.ai_log.begin());
}

void army_beaten(playthrough::Game& g, size_t i, bool by_ai) {
    drain_plans(g);
    if (g.foe)
        if (auto* f = std::get_if<playthrough::ArmyFoe>(&*g.foe)) {
            if (f->army == i) g.foe.reset();
            else if (f->army > i) f->army -= 1;
        }
    world::Army a = std::move(g.world.armies.at(i));
    g.world.armies.erase(g.world.armies.begin() + static_cast<std::ptrdiff_t>(i));
    if (a.id != 0) {
        if (by_ai) {
            g.ai_beaten.insert(a.id);
            g.beaten_armies.erase(a.id);
        } else {
            g.beaten_armies.insert(a.id);
            g.ai_beaten.erase(a.id);
        }
    }
    if (!a.ai.enabled) return;
    a.path.clear();
    a.chasing = false;
    for (world::Troop& t : a.troops) t.spells = {};
    a.mind.standing.reset();
    a.mind.verdict.reset();
    if (!by_ai && !a.ai.respawn_all && !a.troops.empty()) a.troops.resize(1);
    if (a.troops.empty()) return;
    const double due = a.home && a.ai.respawn_days != 0
                           ? g.clock.minutes + static_cast<double>(a.ai.respawn_days) * 1440.0
                           : std::numeric_limits<double>::max();
    g.world.respawns.push_back({due, std::move(a)});
}

bool ai_battle(playthrough::Game& g, size_t i, bool building, size_t t) {
    const content::Content& c = *g.content;
    const auto& o = c.options;
    world::World& w = g.world;
    const uint32_t a_uid = w.armies.at(i).uid;
    uint32_t b_uid = 0;
    Side attacker = army_side(g, i, 1), defender;
    int32_t wa = w.armies[i].mind.wage_bill, wb = 0;
    if (building) {
        const world::Location& l = w.locations.at(t);
        if (l.garrison.empty() && l.stationed.empty()) return true;
        for (size_t k = 0; k < l.garrison.size(); ++k)
            if (!l.garrison[k].died_at) {
                defender.units.push_back(playthrough::troop_unit_stats(c, l.garrison[k]));
                defender.troops.push_back(k);
            }
        for (const world::Stationed& s : l.stationed) defender.units.push_back(s.unit);
        defender.defence = defender.strength_bd = l.garrison_defence;
        defender.bare = l.strengths_bare;
    } else {
        if (w.armies.at(t).troops.empty()) return true;
        defender = army_side(g, t, 0);
        b_uid = w.armies[t].uid;
        wb = w.armies[t].mind.wage_bill;
    }
    Fought f;
    {
        SimCache::Borrow held(g.sim_cache);
        SideRecords& records = held.records();
        put_hp(records[0], attacker.units);
        put_hp(records[1], defender.units);
        f = fight(c, attacker, defender, records, true);
        records = f.records;
    }
    g.ai_stats.battles += 1;
    g.battles += 1;
    const int64_t sa = f.result.attacker_after, sb = f.result.defender_after;
    world::Army& a = w.armies[i];
    const double now = g.clock.minutes;
    auto write_back = [&](world::Troop& tr, int32_t h) {
        if (h > 0) tr.hurt = std::max(troop_max_hp(c, tr) - h, 0);
        else if (!tr.died_at) {
            tr.died_at = static_cast<uint64_t>(std::max(now, 0.0));
            tr.kept_death.reset();
        }
    };
    for (size_t k = 0; k < attacker.troops.size() && k < f.hp[0].size(); ++k)
        write_back(a.troops[attacker.troops[k]], f.hp[0][k]);
    if (building) {
        world::Location& l = w.locations[t];
        size_t k = 0;
        for (; k < defender.troops.size() && k < f.hp[1].size(); ++k)
            write_back(l.garrison[defender.troops[k]], f.hp[1][k]);
        k = defender.troops.size();
        for (world::Stationed& s : l.stationed)
            if (k < f.hp[1].size()) {
                const int32_t h = f.hp[1][k++];
                s.unit.hp = std::max(h, 0);
                if (h < 1) s.unit.died_at = static_cast<uint64_t>(std::max(now, 0.0));
            }
    } else {
        world::Army& b = w.armies[t];
        for (size_t k = 0; k < defender.troops.size() && k < f.hp[1].size(); ++k)
            write_back(b.troops[defender.troops[k]], f.hp[1][k]);
    }
    mark_dirty(w.armies, a_uid);
    if (!building) mark_dirty(w.armies, b_uid);
    std::vector<uint32_t> loot;
    auto award = [&](int side, size_t k) {
        for (const auto& [idx, x] : f.xp_awards[side])
            if (idx == k) return x;
        return 0;
    };
    world::Army& att = w.armies[i];
    if (sa > 0) {
        for (size_t k = 0; k < attacker.troops.size() && k < f.hp[0].size(); ++k)
            if (f.hp[0][k] > 0)
                ai_gain_xp(c, g.rng, att.troops[attacker.troops[k]], award(0, k), o.ai_expirience_percent, loot);
        revive_leader(c, att.troops);
        for (world::Troop& tr : att.troops)
            if (tr.died_at) give_up_worn(tr, loot);
    } else {
        if (building || w.armies[t].ai.style != Style::Peasant) {
            const int32_t gold = spoils(att.gold, o);
            att.gold -= gold;
            const int64_t gain = int64_t{gold} + (att.ai.style == Style::Feudal ? std::max(wa, 0) : 0);
            if (building) add_gold(w.locations[t].treasure_gold, gain);
            else add_gold(w.armies[t].gold, gain);
        }
        for (world::Troop& tr : att.troops) give_up_worn(tr, loot);
    }
    if (sb > 0) {
        if (building) {
            world::Location& l = w.locations[t];
            for (size_t k = 0; k < defender.troops.size() && k < f.hp[1].size(); ++k)
                if (f.hp[1][k] > 0)
                    ai_gain_xp(c, g.rng, l.garrison[defender.troops[k]], award(1, k), o.ai_expirience_percent, loot);
            for (size_t j = 0; j < l.stationed.size(); ++j) {
                const size_t k = defender.troops.size() + j;
                if (k < f.hp[1].size() && f.hp[1][k] > 0)
                    stationed_gain_xp(c, g.rng, l.stationed[j].unit, award(1, k), o.ai_expirience_percent, loot);
            }
            for (world::Troop& tr : l.garrison)
                if (tr.died_at) give_up_worn(tr, loot);
            for (world::Stationed& s : l.stationed)
                if (s.unit.hp < 1) give_up_items(s.unit, loot);
        } else {
            world::Army& b = w.armies[t];
            for (size_t k = 0; k < defender.troops.size() && k < f.hp[1].size(); ++k)
                if (f.hp[1][k] > 0)
                    ai_gain_xp(c, g.rng, b.troops[defender.troops[k]], award(1, k), o.ai_expirience_percent, loot);
            revive_leader(c, b.troops);
            for (world::Troop& tr : b.troops)
                if (tr.died_at) give_up_worn(tr, loot);
        }
    } else {
        if (att.ai.style != Style::Peasant) {
            if (building) {
                world::Location& l = w.locations[t];
                using K = world::LocationKind;
                if (l.kind == K::Town || l.kind == K::Castle || l.kind == K::Fort) {
                    add_gold(att.gold, int64_t{std::max(l.gold_income, 0)} + std::max(l.treasure_gold, 0) +
                                           std::max(l.tribute_gold, 0));
                    l.tribute_gold = 0;
                    l.treasure_gold = 0;
                } else {
                    const int32_t gold = std::max(l.treasure_gold, 0) / std::max(o.victory_gold_div, 1);
                    l.treasure_gold -= gold;
                    add_gold(att.gold, gold);
                }
            } else {
                world::Army& b = w.armies[t];
                const int32_t gold = std::max(b.gold, 0) / std::max(o.victory_gold_div, 1);
                b.gold -= gold;
                add_gold(att.gold, int64_t{gold} + (b.ai.style != Style::Peasant ? std::max(wb, 0) : 0));
            }
        }
        if (building) {
            world::Location& l = w.locations[t];
            for (world::Troop& tr : l.garrison) give_up_worn(tr, loot);
            for (world::Stationed& s : l.stationed) give_up_items(s.unit, loot);
            l.garrison.clear();
            l.stationed.clear();
        } else {
            for (world::Troop& tr : w.armies[t].troops) give_up_worn(tr, loot);
        }
    }
    if (!loot.empty()) {
        if (sb < sa) hand_out(c, {&att.troops, {}}, att.items, loot, att.mind.defence);
        else if (building) {
            world::Location& l = w.locations[t];
            Holders h{&l.garrison, {}};
            for (world::Stationed& s : l.stationed) h.units.push_back(&s.unit);
            hand_out(c, h, l.treasure, loot, l.garrison_defence);
        } else {
            world::Army& b = w.armies[t];
            hand_out(c, {&b.troops, {}}, b.items, loot, b.mind.defence);
        }
    }
    if (building) w.locations[t].strengths_bare = false;
    att.mind.wage_bill = totals(c, att.troops, 0).wages;
    att.mind.strength_bd = att.mind.defence;
    if (!building) {
        world::Army& b = w.armies[t];
        b.mind.wage_bill = totals(c, b.troops, 0).wages;
        b.mind.strength_bd = b.mind.defence;
    }
    const std::string n = army_name(att.name);
    const map::Cell cell = att.tile(w.tiles());
    if ((sa == 0) != (sb == 0)) {
        AiBattleNotice notice;
        const std::string own(att.shown_name());
        const std::string other = building ? building_name(w.locations[t]) : std::string(w.armies[t].shown_name());
        if (sa > 0) {
            notice.winner = own;
            notice.loser = other;
            notice.loser_garrison = building;
        } else {
            notice.winner = other;
            notice.winner_garrison = building;
            notice.loser = own;
        }
        notice.cell = {cell.first, cell.second};
        notice.at = now;
        if (g.ai_notices.size() >= NOTICES_KEPT)
            g.ai_notices.erase(g.ai_notices.begin(),
                               g.ai_notices.end() - static_cast<std::ptrdiff_t>(NOTICES_KEPT - 1));
        g.ai_notices.push_back(std::move(notice));
    }
    if (building) {
        if (sa == 0) {
            const world::Location& l = w.locations[t];
            report(g,
                   i18n::fill(i18n::tr("{name} fell at the walls of {place}."),
                              {{"name", n}, {"place", building_name(l)}}),
                   l.tile[0], l.tile[1], std::holds_alternative<world::PlayerOwner>(l.owner));
            att.mind.beaten_mark = true;
            att.mind.standing.reset();
        }
    } else {
        const std::string m = army_name(w.armies[t].name);
        if (sb == 0)
            report(g, i18n::fill(i18n::tr("{winner} defeated {loser}."), {{"winner", n}, {"loser", m}}), cell.first,
                   cell.second, false);
        else if (sa == 0)
            report(g, i18n::fill(i18n::tr("{winner} defeated {loser}."), {{"winner", m}, {"loser", n}}), cell.first,
                   cell.second, false);
        if (sa == 0) {
            att.mind.beaten_mark = true;
            att.mind.standing.reset();
        }
    }
    if (sa > 0) rescore_buildings(g, i);
    if (!building) {
        if (sb > 0) rescore_buildings(g, t);
        else army_beaten(g, t, true);
    }
    if (auto k = army_by_uid(w, a_uid)) {
        settle(g, a_uid);
        if (auto k2 = army_by_uid(w, a_uid)) w.armies[*k2].mind.countdown = 0;
        (void)k;
    }
    return sb == 0;
}

}  // namespace rules::ai

namespace rules::playthrough {

void Game::army_beaten(size_t army, bool by_ai) { ai::army_beaten(*this, army, by_ai); }

}  // namespace rules::playthrough
