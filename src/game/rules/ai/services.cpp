// The services an AI army takes in a building besides hiring: trading at a
// market, church or altar, and sharing its troops with the garrison of a
// building it holds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "game/rules/ai/hire.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/economy/relation_price.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai {

namespace {

bool undead_lead(const content::Content& c, const world::Army& a) {
    return !a.troops.empty() && c.unit(a.troops[0].unit).nature == qm::data::Nature::Undead;
}

}  // namespace

void ai_trade(playthrough::Game& g, size_t army, size_t location) {
    const content::Content& c = *g.content;
    world::Army& a = g.world.armies.at(army);
    world::Location& l = g.world.locations.at(location);
    using K = world::LocationKind;
    const int8_t r = attitude_toward(l, a.faction);
    const bool undead = undead_lead(c, a);
    const bool keeps = ((l.kind == K::Market || l.kind == K::Church) && !undead) || (l.kind == K::Altar && undead);
    if (!l.shop || r < 0 || !keeps) return;
    const auto* owner = std::get_if<world::ArmyOwner>(&l.owner);
    const bool own = owner && owner->id == a.id;
    const auto converted = [&](int32_t p) {
        return economy::relation_price(p == INT32_MIN ? INT32_MAX : std::abs(p), r, own);
    };

    // Selling comes first: what it carries and the shop would pay for.
    std::vector<uint32_t> kept;
    for (uint32_t item : a.items) {
        const auto* d = c.try_item(item);
        if (d && d->cost > 0) a.gold = saturate(int64_t{a.gold} + economy::relation_price(d->cost, r, own) / 2);
        else kept.push_back(item);
    }
    a.items = std::move(kept);

    // The goods on offer, by their place among the occupied places.
    std::vector<uint32_t> goods;
    for (const auto& p : l.shop->places)
        if (p) goods.push_back(p->item);
    int64_t cheapest = 100000;
    for (uint32_t item : goods)
        if (const auto* d = c.try_item(item)) cheapest = std::min<int64_t>(cheapest, converted(d->cost));
    const int32_t spare = spare_gold(g, army);
    if (spare == 0 || spare < std::min<int64_t>(cheapest, 100000)) return;

    const size_t n = a.troops.size();
    std::vector<int32_t> price(goods.size(), 0);
    std::vector<std::vector<int32_t>> gain(goods.size(), std::vector<int32_t>(n, 0));
    std::vector<bool> gone(goods.size(), false);
    const auto figure = [&](size_t t) {
        const world::Troop& troop = g.world.armies[army].troops[t];
        const int32_t defence = g.world.armies[army].mind.defence;
        const units::Unit form = playthrough::troop_unit_stats(c, troop);
        const int64_t before = experience::tactical(c, troop.unit, form.stats(c), defence);
        for (size_t k = 0; k < goods.size(); ++k) {
            if (gone[k]) continue;
            gain[k][t] = 0;
            const auto* d = c.try_item(goods[k]);
            if (!d) continue;
            world::Troop copy = troop;
            if (!wear(c, copy, goods[k]).first) continue;
            price[k] = converted(d->cost);
            if (tactical_now(c, copy, defence) > before) {
                const auto [base, now] = tactical_modes(c, copy, defence);
                gain[k][t] = saturate(int64_t{now} - base);
            }
        }
    };
    for (size_t t = 0; t < n; ++t) figure(t);

    std::vector<size_t> bought;
    for (;;) {
        const int32_t left = spare_gold(g, army);
        std::optional<std::pair<size_t, size_t>> best;  // troop, good
        int32_t top = 5;
        for (size_t t = 0; t < n; ++t)
            for (size_t k = 0; k < goods.size(); ++k)
                if (price[k] != 0 && left >= price[k] && gain[k][t] > top) {
                    top = gain[k][t];
                    best = {t, k};
                }
        if (!best) break;
        const auto [t, k] = *best;
        world::Army& buyer = g.world.armies[army];
        wear(c, buyer.troops[t], goods[k]);
        buyer.gold = saturate(int64_t{buyer.gold} - price[k]);
        bought.push_back(k);
        gone[k] = true;
        price[k] = 0;
        for (size_t u = 0; u < n; ++u) gain[k][u] = 0;
        g.ai_stats.bought = g.ai_stats.bought == UINT32_MAX ? UINT32_MAX : g.ai_stats.bought + 1;
        figure(t);
    }
    // From the highest place down, so the lower places keep their numbers.
    std::sort(bought.begin(), bought.end());
    for (auto it = bought.rbegin(); it != bought.rend(); ++it) l.shop->take(*it);
}

void ai_reshuffle(playthrough::Game& g, size_t army, size_t location) {
    const content::Content& c = *g.content;
    world::Army& a = g.world.armies.at(army);
    world::Location& l = g.world.locations.at(location);

    struct Entry {
        world::Troop troop;
        int32_t strength = 0;
        uint8_t kind = KIND_NONE;
        bool assigned = false;
    };
    std::vector<world::Troop> army_list;
    if (!a.troops.empty()) army_list.push_back(a.troops[0]);
    std::vector<Entry> pool;
    const auto add = [&](const world::Troop& t, int32_t defence) {
        pool.push_back({t, tactical_now(c, t, defence), attack_kind(c, t.unit), false});
    };
    for (size_t i = 1; i < a.troops.size(); ++i) add(a.troops[i], a.mind.defence);
    for (const world::Troop& t : l.garrison) add(t, l.garrison_defence);
    a.troops = army_list;
    l.garrison.clear();

    // Accumulators in the order of preference among equals: g4 g7 g17 a4 a7 a17.
    const uint8_t kinds[3] = {KIND_WARRIOR, KIND_SHOOTER, KIND_MAGE};
    std::array<int64_t, 6> acc{};
    std::array<int64_t, 3> sum{};
    for (const Entry& e : pool)
        for (size_t k = 0; k < 3; ++k)
            if (e.kind == kinds[k]) sum[k] += e.strength;
    const auto round = [](double v) { return static_cast<int64_t>(std::llround(std::clamp(v, -9e18, 9e18))); };
    const double q = static_cast<double>(l.garrison_defence) / 25.0 + 1.0;
    const double ratio = static_cast<double>(a.ai.garrison_level) / q;
    for (size_t k = 0; k < 3; ++k) acc[k] = sum[k];
    if (ratio < 50) {
        const double f = 100 - 2 * ratio;
        for (size_t k = 0; k < 3; ++k) acc[k] = round(f * static_cast<double>(sum[k]) / 100);
    } else {
        const double h = (ratio - 50) * 2;
        for (size_t k = 0; k < 3; ++k) acc[3 + k] = round(h * static_cast<double>(sum[k]) / 100);
        acc[0] = 0;
    }
    const int64_t adjust = l.kind == world::LocationKind::Fort ? 150 - 4 * int64_t{l.gold_income}
                                                               : -2 * int64_t{l.gold_income};
    for (size_t k = 0; k < 3; ++k) acc[k] = std::max<int64_t>(acc[k] + adjust, 0);

    std::vector<world::Troop> garrison_list;
    for (size_t i = pool.size(); i-- > 0;) {
        const auto& bonus = c.unit(pool[i].troop.unit).bonus;
        if (!bonus || bonus->kind() != qm::data::Bonus::Garrison) continue;
        garrison_list.push_back(pool[i].troop);
        pool[i].assigned = true;
        acc[0] += round(q * pool[i].strength);
    }

    const auto unassigned = [&] {
        return std::any_of(pool.begin(), pool.end(), [](const Entry& e) { return !e.assigned; });
    };
    for (int round_no = 0; round_no < 200 && unassigned(); ++round_no) {
        const size_t chosen = static_cast<size_t>(std::min_element(acc.begin(), acc.end()) - acc.begin());
        const uint8_t wanted = kinds[chosen % 3];
        std::optional<size_t> pick;
        double bar = 0;
        for (size_t i = 0; i < pool.size(); ++i) {
            const Entry& e = pool[i];
            if (e.assigned || e.kind != wanted) continue;
            const double v = std::sqrt(static_cast<double>(std::max(e.troop.xp, 0))) + e.strength;
            if (v > bar) {
                pick = i;
                bar = std::nearbyint(v);
            }
        }
        if (!pick) {
            acc[chosen] += 100000;
            continue;
        }
        Entry& e = pool[*pick];
        if (chosen < 3) {
            if (garrison_list.size() >= 12) {
                acc[chosen] += 100000;
                continue;
            }
            e.assigned = true;
            garrison_list.push_back(e.troop);
            acc[chosen] += round(q * e.strength);
        } else {
            if (army_list.size() >= 12) {
                acc[chosen] += 100000;
                continue;
            }
            e.assigned = true;
            army_list.push_back(e.troop);
            acc[chosen] += e.strength;
            g.world.armies[army].troops = army_list;
            if (spare_gold(g, army) == 0)
                for (size_t k = 3; k < 6; ++k) acc[k] += 100000;
        }
    }

    // Fresh cells: the army's leader keeps his, the rest take the first free ones.
    const auto seat = [&](std::vector<world::Troop>& list, size_t from) {
        std::vector<world::Troop> placed(list.begin(),
                                         list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())));
        for (size_t i = from; i < list.size(); ++i) {
            if (auto cell = free_slot(c, placed)) list[i].slot = *cell;
            placed.push_back(list[i]);
        }
    };
    seat(army_list, 1);
    seat(garrison_list, 0);
    world::Army& back = g.world.armies[army];
    back.troops = std::move(army_list);
    l.garrison = std::move(garrison_list);
    l.strengths_bare = false;
    playthrough::arrange_troops(c, back.troops, l.garrison_defence);
    playthrough::arrange_troops(c, l.garrison, l.garrison_defence);
    // The garrison's hit points land over the army's, both from slot 0.
    SimCache::Borrow held(g.sim_cache);
    auto& first = held.records()[0];
    for (const auto* list : {&back.troops, &l.garrison}) {
        const std::vector<int32_t> hp = playthrough::troops_to_hp(c, *list);
        std::copy_n(hp.begin(), std::min<size_t>(hp.size(), first.size()), first.begin());
    }
}

}  // namespace rules::ai
