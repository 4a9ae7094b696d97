// The noon pay: income collected, wages paid, the unpaid chosen when the
// money runs short, deserters gone. Draws no random numbers.
#include <algorithm>
#include <limits>

#include "game/rules/economy/price.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

economy::NoonPay Game::pay_noon() {
    using world::LocationKind;
    const content::Content& c = *content;
    economy::NoonPay result;

    // 1. Income, summed in 64 bits and saturated when stored.
    const int64_t p = std::max<int64_t>(c.options.price_percent, 1);
    int64_t gain = 0;
    int64_t report = 0;
    auto& locs = world.locations;
    for (auto& l : locs) {
        if (world::is_player(l.owner) && (l.kind == LocationKind::Castle || l.kind == LocationKind::Fort)) {
            gain += int64_t{l.tribute_gold} * p / 100;
            report += l.gold_income;
            l.tribute_gold = 0;
        }
        if (l.kind == LocationKind::Village && l.linked && *l.linked < locs.size() &&
            world::is_player(locs[*l.linked].owner)) {
            gain += l.tribute_gold;
            report += l.tribute_gold;
            l.tribute_gold = 0;
        }
    }

    // 2.
    const uint64_t now_minute = now();
    int64_t purse = int64_t{gold} + gain;
    stored_income = economy::clamp_i32(report);

    // 3. and 4. Wages.
    int64_t gold_wages = 0;
    int64_t mana_wages = 0;
    for (const auto& u : squad) {
        if (u.hp < 1) continue;
        const auto [amount, in_mana] = unit_wage(u);
        (in_mana ? mana_wages : gold_wages) += amount;
    }
    if (squad_has_any(qm::data::Bonus::AddPayment))
        gold_wages = gold_wages * ((c.experimental.rear_service_flat || stored_income != 0) ? 178 : 78) / 256;
    result.mana_wages = economy::clamp_i32(mana_wages);

    // 5. and 6.
    purse -= gold_wages;
    if (!c.experimental.free_units) {
        const int64_t left = int64_t{mana} - mana_wages;
        if (left < 1) {
            mana = 0;
            mana_short = true;
        } else {
            mana = economy::clamp_i32(left);
        }
    }

    if (purse >= 0) {
        // 7. Everything paid.
        for (auto& u : squad) {
            u.last_paid = now_minute;
            u.unpaid = mana_short && c.paid_in_mana(u.def);
        }
        mana_short = false;
        gold = economy::clamp_i32(purse);
    } else {
        // 8. Not covered: the cheapest gold-paid members go unpaid.
        for (auto& u : squad) u.unpaid = false;
        bool first = true;
        while (true) {
            std::optional<size_t> pick;
            int64_t pick_wage = 0;
            for (size_t i = 0; i < squad.size(); ++i) {
                const auto& u = squad[i];
                if (u.unpaid) continue;
                if (u.wage_kind != content::WageKind::Recruit && u.wage_kind != content::WageKind::Mercenary) continue;
                if (c.paid_in_mana(u.def)) continue;
                const int64_t w = c.wage_for(u.def, u.wage_kind);
                if (!pick || w < pick_wage) {
                    pick = i;
                    pick_wage = w;
                }
            }
            if (first) {
                first = false;
                if (mana_short) {
                    const size_t n = std::min<size_t>(squad.size(), 11);
                    for (size_t i = 0; i < n; ++i)
                        if (c.paid_in_mana(squad[i].def)) squad[i].unpaid = true;
                    mana_short = false;
                }
            }
            if (!pick) break;
            squad[*pick].unpaid = true;
            purse += pick_wage;
            if (purse >= 0) break;
        }
        for (auto& u : squad)
            if (!u.unpaid) u.last_paid = now_minute;
        gold = 0;
        // Desertion; the hero (member 0) stays whatever his pay.
        const auto patience = static_cast<uint64_t>(std::max(c.options.max_time_not_upkeep, 0));
        for (size_t i = 1; i < squad.size();) {
            if (squad[i].last_paid + patience < now_minute) {
                result.deserted.push_back(squad[i].def);
                squad.erase(squad.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    // 9.
    result.unpaid =
        static_cast<size_t>(std::count_if(squad.begin(), squad.end(), [](const units::Unit& u) { return u.unpaid; }));

    // 10. One item of every AI army's memory.
    for (auto& a : world.armies) {
        if (a.uid != 0) a.mind.clean.erase(0);
        else a.mind.clean.clear();
    }

    // 11.
    refresh_hero_strength();
    return result;
}

void Game::refresh_hero_strength() {
    std::optional<uint64_t> here = location;
    if (!here) {
        const auto cell = tile();
        if (auto i = world.location_covering(cell.first, cell.second)) here = *i;
    }
    hero_strength_bd = 0;
    if (!here) return;
    const auto& l = world.locations.at(*here);
    if (world::is_player(l.owner)) hero_strength_bd = std::max(l.garrison_defence, 0);
}

}  // namespace rules::playthrough
