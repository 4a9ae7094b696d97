// Wages, the income forecast, shop and service prices and the ranger's
// daily regeneration: queries of the game's money rules.
#include <algorithm>
#include <limits>

#include "game/rules/economy/price.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

namespace {

using qm::data::Bonus;

int64_t percent_p(const content::Content& c) { return std::max<int64_t>(c.options.price_percent, 1); }

}  // namespace

std::pair<int32_t, bool> Game::unit_wage(const units::Unit& u) const {
    if (content->experimental.free_units) return {0, false};
    const bool in_mana = u.wage_kind == content::WageKind::Recruit && content->paid_in_mana(u.def);
    return {economy::clamp_i32(content->wage_for(u.def, u.wage_kind)), in_mana};
}

int32_t Game::wage(size_t index) const {
    if (index >= squad.size() || squad[index].hp <= 0) return 0;
    return unit_wage(squad[index]).first;
}

// Gold wages before the rear-service reduction, over the living squad.
static int64_t gold_wages_of(const Game& g, bool mana) {
    int64_t sum = 0;
    for (const auto& u : g.squad) {
        if (u.hp < 1) continue;
        const auto [amount, in_mana] = g.unit_wage(u);
        if (in_mana == mana) sum += amount;
    }
    return sum;
}

int32_t Game::daily_wages() const {
    int64_t sum = gold_wages_of(*this, false);
    if (squad_has_any(Bonus::AddPayment))
        sum = sum * ((content->experimental.rear_service_flat || stored_income != 0) ? 178 : 78) / 256;
    return economy::clamp_i32(sum);
}

int32_t Game::daily_mana_wages() const { return economy::clamp_i32(gold_wages_of(*this, true)); }

int32_t Game::daily_income() const {
    const int64_t p = percent_p(*content);
    int64_t sum = 0;
    for (const auto& l : world.locations) {
        if (!world::is_player(l.owner)) continue;
        if (l.kind != world::LocationKind::Town && l.kind != world::LocationKind::Castle &&
            l.kind != world::LocationKind::Fort)
            continue;
        sum += p * l.gold_income / 100;
    }
    return economy::clamp_i32(sum);
}

bool Game::squad_has_any(const qm::data::Bonus& ability) const {
    return std::any_of(squad.begin(), squad.end(),
                       [&](const units::Unit& u) { return u.stats(*content).has(ability); });
}

bool Game::buyer_is_merchant() const {
    if (squad_has_any(Bonus::Merchant)) return true;
    if (!content->experimental.merchant_item) return false;
    for (const auto& cell : pack.cells()) {
        if (!cell) continue;
        const auto* def = content->try_item(*cell);
        if (def && def->bonus && *def->bonus == Bonus(Bonus::Merchant)) return true;
    }
    return false;
}

int32_t Game::buy_price(uint32_t item) const {
    const auto& def = content->item(item);
    int32_t relation = 0;
    bool own = true;
    if (location) {
        const auto& l = world.locations.at(*location);
        relation = l.attitude;
        own = world::is_player(l.owner);
    }
    const int64_t c = economy::relation_price(def.cost, relation, own);
    if (!buyer_is_merchant()) return static_cast<int32_t>(c);
    return economy::clamp_i32(c - c * 30 / 100);
}

uint32_t Game::sell_price(uint32_t item) const {
    const auto& def = content->item(item);
    const __int128 base = static_cast<__int128>(std::max(def.cost, 0)) * content->options.item_sale_cost *
                          percent_p(*content) / 10000;
    if (!buyer_is_merchant()) return economy::clamp_u32(base);
    return economy::clamp_u32(base + base / 2);
}

bool Game::can_sell(uint32_t item) const {
    const auto* def = content->try_item(item);
    return def && def->cost >= 2;
}

std::optional<std::pair<int32_t, bool>> Game::heal_price(size_t index) const {
    if (index >= squad.size()) return std::nullopt;
    const auto& u = squad[index];
    const int32_t max = u.max_hp(*content);
    if (u.hp < 1 || u.hp >= max) return std::nullopt;
    const auto& def = content->unit(u.def);
    const __int128 n = static_cast<__int128>(std::max(def.cost, 0)) * std::max(content->options.healing_const, 0) *
                       (static_cast<int64_t>(max) - u.hp);
    const __int128 d = std::max<__int128>(static_cast<__int128>(percent_p(*content)) * max, 1);
    const int32_t price = std::max(1, economy::clamp_i32(economy::quotient_to_even(n, d)));
    return std::pair{price, content->paid_in_mana(u.def)};
}

std::optional<std::pair<int32_t, bool>> Game::resurrect_price(size_t index) const {
    if (index >= squad.size()) return std::nullopt;
    const auto& u = squad[index];
    if (u.hp > 0) return std::nullopt;
    const auto& def = content->unit(u.def);
    const __int128 n = static_cast<__int128>(std::max(def.cost, 0)) * std::max(content->options.resurect_const, 0);
    const int32_t price = economy::clamp_i32(economy::quotient_to_even(n, percent_p(*content)));
    return std::pair{price, content->paid_in_mana(u.def)};
}

void Game::ranger_heal(int32_t percent) {
    if (archetype != 3) return;
    for (auto& u : squad) {
        const int32_t max = u.max_hp(*content);
        if (u.hp < 1 || u.hp >= max) continue;
        const int64_t gained = static_cast<int64_t>(max) * percent / 100;
        u.hp = static_cast<int32_t>(std::min<int64_t>(max, u.hp + gained));
    }
}

}  // namespace rules::playthrough
