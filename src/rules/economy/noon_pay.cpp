// Stand-in for rules::economy: pay_noon collects the owned towns' income and pays each living member's wage while the purse holds (else marks it unpaid), nobody deserts; the prices are the item price scaled by the options' percentages; a village is ready while its pool holds gold or mana and its tribute is always gold; a reading ends at once.
#include <algorithm>

#include "qm/data/bonus.hpp"
#include "rules/game/game.hpp"

namespace rules::game {

std::optional<Game::NoonPay> Game::pay_noon() {
    NoonPay out;
    int64_t income = castle_income(world);
    for (const world::Location& l : world.locations)
        if (std::holds_alternative<world::PlayerOwner>(l.owner) && l.kind == world::LocationKind::Town)
            income += l.gold_income;
    gold = add_saturated(gold, income);
    stored_income = saturate(income);
    mana_short = false;
    for (units::Unit& u : squad) {
        if (u.hp < 1) continue;
        const auto [wage, in_mana] = unit_wage(u);
        int32_t& purse = in_mana ? mana : gold;
        if (in_mana) out.mana_wages = add_saturated(out.mana_wages, wage);
        if (purse >= wage) {
            purse -= wage;
            u.unpaid = false;
            u.last_paid = now();
        } else {
            u.unpaid = true;
            out.unpaid += static_cast<uint64_t>(std::max(wage - purse, 0));
            if (in_mana) mana_short = true;
        }
    }
    return out;
}

void Game::ranger_heal(int32_t percent) {
    if (archetype != 3) return;
    for (units::Unit& u : squad) {
        const int32_t max = u.max_hp(*content);
        if (u.hp <= 0 || u.hp >= max) continue;
        u.hp = saturate(std::min<int64_t>(int64_t{u.hp} + int64_t{percent} * max / 100, max));
    }
}

std::pair<int32_t, bool> Game::unit_wage(const units::Unit& u) const {
    if (experimental.free_units || !content->try_unit(u.def)) return {0, false};
    return {saturate(content->wage_for(u.def, u.wage_kind)), content->paid_in_mana(u.def)};
}

bool Game::squad_has_any(const qm::data::Bonus& bonus) const {
    for (const units::Unit& u : squad)
        if (content->try_unit(u.def) && u.stats(*content).has(bonus)) return true;
    return false;
}

int32_t Game::buy_price(uint32_t item) const {
    const auto* def = content->try_item(item);
    if (!def) return 0;
    return saturate(int64_t{def->cost} * content->options.price_percent / 100);
}

int32_t Game::sell_price(uint32_t item) const {
    const auto* def = content->try_item(item);
    if (!def) return 0;
    return saturate(int64_t{def->cost} * content->options.item_sale_cost / 100);
}

std::optional<uint64_t> Game::village_ready() const {
    if (!location || *location >= world.locations.size()) return std::nullopt;
    const world::Location& l = world.locations[*location];
    if (l.kind != world::LocationKind::Village || (l.tribute_gold < 1 && l.tribute_mana < 1)) return std::nullopt;
    return *location;
}

std::optional<Tribute> Game::collect_tribute() {
    const std::optional<uint64_t> at = village_ready();
    if (!at) return std::nullopt;
    world::Location& l = world.locations[*at];
    const int32_t amount = std::exchange(l.tribute_gold, 0);
    mana = add_saturated(mana, std::exchange(l.tribute_mana, 0));
    gold = add_saturated(gold, amount);
    return GoldTribute{amount};
}

void Game::end_reading(std::vector<Event>&) { reading.reset(); }

}  // namespace rules::game
