#include "game/rules/ai/hire.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/diag/panic.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/economy/relation_price.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai {

namespace {

int64_t strength_q(const content::Content& c, uint32_t unit, const units::Stats& s) {
    const auto& d = c.unit(unit);
    return int64_t{d.cost_multipler} * experience::strength(s, 0, c.options.shot_weapon_range) / 100;
}


}  // namespace

int32_t hire_base_xp(const playthrough::Game& g, size_t army) {
    const world::Army& a = g.world.armies.at(army);
    if (!a.ai.exp_like_player) return 0;
    const content::Content& c = *g.content;
    int64_t sum = 0;
    for (const units::Unit& u : g.squad) sum += u.xp + strength_q(c, u.def, units::Stats::of_level(c, u.def, u.level));
    return saturate(sum / (static_cast<int64_t>(g.squad.size()) + 2));
}

int32_t hire_xp(playthrough::Game& g, size_t army, uint32_t unit, int32_t base) {
    int64_t c = g.world.armies.at(army).ai.hire_bonus_exp;
    if (base <= 0 && c <= 0) return 0;
    const int64_t q = strength_q(*g.content, unit, units::Stats::of_level(*g.content, unit, 1));
    if (base >= 1) c += base - q / 2;
    if (c <= 0) return 0;
    const int32_t n = saturate(c);
    return saturate(int64_t{g.rng.random(n)} + n / 2);
}

void ai_hire_gain(const content::Content& c, rng::Rng& r, world::Troop& t, int32_t gain, std::vector<uint32_t>& loot) {
    int64_t total = std::clamp<int64_t>(int64_t{t.xp} + gain, INT32_MIN, INT32_MAX);
    for (int step = 0; step < 200; ++step) {
        const auto& d = c.unit(t.unit);
        const double v = d.start_expirience, w = d.level_multipler / 100.0;
        auto sum = [&](int32_t m) {
            double s = 0, term = v;
            for (int32_t k = 0; k < m && k < 1000; ++k) {
                s += term;
                term *= w;
            }
            return s;
        };
        const int32_t e = t.level;
        const double raw = sum(std::max(e, 1)) - sum(e - 1);
        const int64_t need =
            std::isfinite(raw) ? std::clamp<int64_t>(static_cast<int64_t>(std::nearbyint(std::clamp(raw, -3e18, 3e18))),
                                                     INT32_MIN, INT32_MAX)
                               : INT32_MAX;
        if (total < need || need <= 0) {
            t.xp = static_cast<int32_t>(total);
            return;
        }
        ai_gain_xp(c, r, t, static_cast<int32_t>(need), 100, loot);
        if (total == need) return;
        total -= need;
    }
}

std::pair<bool, uint32_t> ai_pick(const content::Content& c, rng::Rng& r, uint32_t unit, int32_t level) {
    const auto& d = c.unit(unit);
    const qm::data::Upgrade* branch[3] = {nullptr, nullptr, nullptr};
    for (const auto& up : d.upgrades)
        if (up.slot >= 1 && up.slot <= 3 && up.target && !branch[up.slot - 1]) branch[up.slot - 1] = &up;
    if (!branch[0] && !branch[1] && !branch[2]) return {false, 0};
    int chosen;
    if (unit == 4) chosen = r.random(3) != 0 ? 2 : 0;
    else if (unit == 8) chosen = r.random(3) == 0 ? 2 : 0;
    else {
        do chosen = r.random(3);
        while (!branch[chosen]);
    }
    const qm::data::Upgrade* up = branch[chosen];
    if (!up) return {false, 0};
    if (!c.try_unit(*up->target)) return {false, *up->target};
    return {up->level < level, *up->target};
}

std::optional<formation::Slot> free_slot(const content::Content& c, const std::vector<world::Troop>& troops) {
    std::vector<formation::Slot> taken;
    for (const world::Troop& t : troops) taken.push_back(t.slot);
    return c.formation.first_free(taken, c.formation.col_order());
}

namespace {

// Hiring into the army's own troops, or buying for the garrison of a
// building it owns: the same rounds over the offers, by the role order of
// the list being filled.
bool fill_from_offers(playthrough::Game& g, size_t army, size_t location, bool garrison) {
    const content::Content& c = *g.content;
    const int32_t base = hire_base_xp(g, army);
    const uint64_t now = g.now();
    // A garrison purchase keeps a third of the gold the army came with.
    const int32_t reserve = garrison ? g.world.armies[army].gold / 3 : 0;
    // Never more than the formation holds: beyond it no cell is free.
    const size_t room = c.formation.capacity();
    size_t cap = std::min<size_t>(12, room);
    bool hired_any = false;
    for (;;) {
        world::Army& a = g.world.armies[army];
        world::Location& l = g.world.locations.at(location);
        std::vector<world::Troop>& list = garrison ? l.garrison : a.troops;
        const int32_t spare = spare_gold(g, army);
        if ((garrison ? spare <= reserve : spare == 0) || list.size() >= cap) break;
        const auto order = role_order(c, list, garrison ? l.garrison_defence : a.mind.defence);
        const qm::data::Nature::Value nature =
            a.troops.empty() ? qm::data::Nature::Normal : qm::data::Nature::Value(c.unit(a.troops[0].unit).nature);
        const bool x74 = !garrison && !a.troops.empty() && a.troops[0].unit == 74;
        auto* owner = std::get_if<world::ArmyOwner>(&l.owner);
        const bool own = owner && owner->id == a.id;
        const int8_t rel = a.faction == 1                     ? l.attitude
                           : a.faction >= 2 && a.faction <= 4 ? attitude_toward(l, a.faction)
                                                              : 0;
        bool hired = false, ended = false;
        for (size_t i = 0; i < 3 && !hired && !ended; ++i) {
            for (uint8_t k = 0; k < 6 && !hired; ++k) {
                auto offer = std::find_if(l.recruits.begin(), l.recruits.end(),
                                          [&](const world::Recruit& r) { return r.slot == k; });
                if (offer != l.recruits.end() && offer->stock && *offer->stock > 0 &&
                    attack_kind(c, offer->unit) == order[i]) {
                    const auto& d = c.unit(offer->unit);
                    const bool fits = d.nature == nature || (x74 && d.nature != qm::data::Nature::Undead);
                    const int32_t price = economy::relation_price(d.cost, rel, own);
                    // A purchase for the garrison may take the gold below the reserve.
                    const bool affordable = garrison ? spare_gold(g, army) > reserve : price <= spare_gold(g, army);
                    if (fits && affordable) {
                        auto slot = free_slot(c, list);
                        if (!slot) {
                            ended = true;  // no free cell: hiring stops
                            break;
                        }
                        offer->stock = std::max(*offer->stock - 1, 0);
                        world::Troop t;
                        t.unit = offer->unit;
                        t.level = 1;
                        t.slot = *slot;
                        t.kind = own || garrison ? content::WageKind::Recruit : content::WageKind::Mercenary;
                        t.last_paid = now;
                        const int32_t x = hire_xp(g, army, offer->unit, base);
                        std::vector<uint32_t> loot;
                        if (x != 0) ai_hire_gain(c, g.rng, t, x, loot);
                        world::Army& buyer = g.world.armies[army];
                        buyer.gold = saturate(int64_t{buyer.gold} - price);
                        if (garrison) {
                            l.garrison.push_back(std::move(t));
                            l.strengths_bare = false;
                        } else {
                            buyer.troops.push_back(std::move(t));
                        }
                        for (uint32_t it : loot) buyer.items.push_back(it);
                        g.ai_stats.hired = g.ai_stats.hired == UINT32_MAX ? UINT32_MAX : g.ai_stats.hired + 1;
                        hired = hired_any = true;
                    }
                }
                if (k == 5 && i == 1) cap = std::min<size_t>(8, room);
                if (k == 5 && i == 2) {
                    cap = 0;
                    ended = true;
                }
                if (!hired && !ended && (garrison ? spare_gold(g, army) < reserve : spare_gold_raw(g, army) < 1))
                    ended = true;
            }
        }
        if (ended || !hired) break;
    }
    world::Army& a = g.world.armies[army];
    std::vector<uint32_t> pack = std::move(a.items);
    a.items.clear();
    hand_out(c, {&a.troops, {}}, pack, {}, a.mind.defence);
    a.items = std::move(pack);
    return hired_any;
}

}  // namespace

bool ai_hire(playthrough::Game& g, size_t army, size_t location) { return fill_from_offers(g, army, location, false); }

void ai_buy_garrison(playthrough::Game& g, size_t army, size_t location) { fill_from_offers(g, army, location, true); }

void hand_out(const content::Content& c, Holders h, std::vector<uint32_t>& pack, std::vector<uint32_t> work,
              int32_t defence) {
    work.insert(work.end(), pack.begin(), pack.end());
    pack.clear();
    const size_t troops = h.troops ? h.troops->size() : 0;
    const size_t holders = troops + h.units.size();
    auto gain = [&](size_t k, uint32_t item) {
        return k < troops ? (*h.troops)[k].gain_of(c, item, defence) : h.units[k - troops]->gain_of(c, item, defence);
    };
    for (;;) {
        std::optional<std::pair<size_t, size_t>> best;
        int32_t top = 5;
        for (size_t k = 0; k < holders; ++k)
            for (size_t w = 0; w < work.size(); ++w) {
                auto v = gain(k, work[w]);
                if (v && *v > top) {
                    top = *v;
                    best = {k, w};
                }
            }
        if (!best) break;
        const uint32_t item = work[best->second];
        if (best->first < troops) (*h.troops)[best->first].wear_item(c, item);
        else h.units[best->first - troops]->wear_item(c, item);
        work[best->second] = work.back();
        work.pop_back();
    }
    if (pack.size() > 11) return;
    auto price = [&](uint32_t item) {
        const auto* d = c.try_item(item);
        return d ? std::llabs(int64_t{d->cost}) : 0;
    };
    while (!work.empty() && pack.size() < 12) {
        auto it =
            std::max_element(work.begin(), work.end(), [&](uint32_t x, uint32_t y) { return price(x) < price(y); });
        if (price(*it) == 0) break;
        pack.push_back(*it);
        work.erase(it);
    }
}

}  // namespace rules::ai
