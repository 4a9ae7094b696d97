// The player's squad, market and item actions. Each opens its recording
// scope first; a refusal changes nothing else.
#include <algorithm>
#include <memory>
#include <span>

#include "core/diag/panic.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/sign_off.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/music/rotate.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::playthrough {

namespace {

world::Location* shop_here(Game& g) {
    if (!g.location || *g.location >= g.world.locations.size()) return nullptr;
    world::Location& l = g.world.locations[*g.location];
    return l.shop ? &l : nullptr;
}

}  // namespace

size_t Game::max_squad() const { return content->formation.capacity(); }

std::pair<int32_t, bool> Game::hire_price(uint32_t unit) const {
    const auto* def = content->try_unit(unit);
    if (!def) diag::panic("no unit " + std::to_string(unit));
    return {std::max(def->cost, 0), content->paid_in_mana(unit)};
}

std::optional<HireError> Game::hire(uint32_t unit) {
    auto recorded = recording::actions::scope(*this, recording::actions::Hire{unit});
    finish_pause();
    world::Location* l = location && *location < world.locations.size() ? &world.locations[*location] : nullptr;
    world::Recruit* offered = nullptr;
    if (l && l->hires(*content))
        for (world::Recruit& r : l->recruits)
            if (r.unit == unit && (!r.stock || *r.stock != 0)) {
                offered = &r;
                break;
            }
    if (!offered) return HireError::NotOffered;
    const formation::Formation& form = content->formation;
    std::vector<formation::Slot> taken;
    for (const units::Unit& u : squad) taken.push_back(u.slot);
    const std::optional<formation::Slot> cell = form.first_free(taken, form.col_order());
    if (!cell || squad.size() >= max_squad()) return HireError::SquadFull;
    const auto [price, in_mana] = hire_price(unit);
    int32_t& purse = in_mana ? mana : gold;
    if (purse < price) return HireError::NotEnoughGold;
    purse -= price;
    for (world::Recruit& r : l->recruits)
        if (r.unit == unit) {
            if (r.stock) *r.stock -= 1;
            break;
        }
    units::Unit u = units::Unit::create(*content, unit, *cell);
    u.last_paid = now();
    u.wage_kind = content::WageKind::Recruit;
    squad.push_back(std::move(u));
    chronicle.record(now(), chronicle::Hired{unit, 1});
    return std::nullopt;
}

base::Result<uint32_t, TradeError> Game::buy(size_t good) {
    auto recorded = recording::actions::scope(*this, recording::actions::Buy{static_cast<uint32_t>(good)});
    finish_pause();
    world::Location* l = shop_here(*this);
    if (!l) return base::err(TradeError::NoMarket);
    const std::vector<uint32_t> goods = *market_here();
    if (good >= goods.size()) return base::err(TradeError::NoSuchItem);
    const int32_t price = buy_price(goods[good]);
    if (gold < price) return base::err(TradeError::NotEnoughGold);
    const std::optional<uint32_t> item = l->shop->take(good);
    if (!item) return base::err(TradeError::NoSuchItem);
    gold = std::max(gold - price, 0);
    pack.add(*item);
    chronicle.record(now(), chronicle::ArtefactBought{*item});
    scan_on_close = true;
    return *item;
}

base::Result<int32_t, TradeError> Game::sell(size_t cell) {
    auto recorded = recording::actions::scope(*this, recording::actions::Sell{static_cast<uint32_t>(cell)});
    finish_pause();
    if (!shop_here(*this)) return base::err(TradeError::NoMarket);
    if (cell >= pack.size() || !pack.cell(cell)) return base::err(TradeError::NoSuchItem);
    const uint32_t item = *pack.cell(cell);
    const auto* def = content->try_item(item);
    if (!def || def->cost <= 1) return base::err(TradeError::NotForSale);
    const int32_t price = sell_price(item);
    for (size_t i = 0; i < pack.size(); ++i)
        if (pack.cell(i) == item) {
            pack.set(i, std::nullopt);
            break;
        }
    gold = add_saturated(gold, price);
    scan_on_close = true;
    return price;
}

std::optional<items::EquipError> Game::equip(size_t member, size_t cell) {
    auto recorded = recording::actions::scope(*this, recording::actions::Equip{static_cast<uint32_t>(member),
                                                                               static_cast<uint32_t>(cell)});
    finish_pause();
    if (member >= squad.size() || cell >= pack.size() || !pack.cell(cell)) return items::EquipError::NoSuchItem;
    const uint32_t item = *pack.cell(cell);
    units::Unit& u = squad[member];
    auto worn = items::slot_for(*content, u, item);
    if (!worn) return worn.error();
    const int32_t old_max = u.max_hp(*content);
    u.items[*worn] = item;
    u.follow_max(*content, old_max);
    pack.set(cell, std::nullopt);
    return std::nullopt;
}

std::optional<items::EquipError> Game::unequip(size_t member, size_t worn) {
    auto recorded = recording::actions::scope(*this, recording::actions::Unequip{static_cast<uint32_t>(member),
                                                                                 static_cast<uint32_t>(worn)});
    finish_pause();
    if (member >= squad.size() || worn > 5 || !squad[member].items[worn]) return items::EquipError::NoSuchItem;
    units::Unit& u = squad[member];
    const int32_t old_max = u.max_hp(*content);
    const uint32_t item = *std::exchange(u.items[worn], std::nullopt);
    u.follow_max(*content, old_max);
    pack.add(item);
    return std::nullopt;
}

std::optional<items::EquipError> Game::drink(size_t member, size_t cell) {
    auto recorded = recording::actions::scope(*this, recording::actions::Drink{static_cast<uint32_t>(member),
                                                                               static_cast<uint32_t>(cell)});
    finish_pause();
    std::unique_ptr<bool[]> alive(new bool[squad.size()]);
    for (size_t i = 0; i < squad.size(); ++i) alive[i] = squad[i].hp > 0;
    const size_t before = squad.size();
    std::optional<items::EquipError> out;
    if (member >= squad.size() || cell >= pack.size() || !pack.cell(cell)) {
        out = items::EquipError::NoSuchItem;
    } else {
        const uint32_t item = *pack.cell(cell);
        const auto r = items::drink(*content, squad[member], item, now());
        if (r) pack.set(cell, std::nullopt);
        else out = r.error();
    }
    chronicle_fallen(std::span<const bool>(alive.get(), before));
    return out;
}

bool Game::promote(size_t member, uint32_t type) {
    auto recorded = recording::actions::scope(*this, recording::actions::Promote{static_cast<uint32_t>(member), type});
    finish_pause();
    if (member == 0 || member >= squad.size()) return false;
    return !squad[member].promote(*content, type, experimental.keep_xp, false);
}

bool Game::move_unit(size_t member, formation::Slot cell) {
    auto recorded = recording::actions::scope(*this, recording::actions::MoveUnit{static_cast<uint32_t>(member), cell});
    finish_pause();
    if (member >= squad.size() || !content->formation.valid(cell)) return false;
    const formation::Slot old = squad[member].slot;
    for (units::Unit& u : squad)
        if (u.slot == cell) {
            u.slot = old;
            break;
        }
    squad[member].slot = cell;
    return true;
}

bool Game::set_unit_battle_disabled(size_t member, bool flag) {
    auto recorded = recording::actions::scope(
        *this, recording::actions::SetUnitBattleDisabled{static_cast<uint32_t>(member), flag});
    finish_pause();
    if (member < 1 || !allow_unit_benching || member >= squad.size() || squad[member].hp <= 0) return false;
    squad[member].battle_disabled = flag;
    return true;
}

bool set_unit_sign_off(Game& g, size_t member, bool off) {
    auto recorded =
        recording::actions::scope(g, recording::actions::SetUnitSignOff{static_cast<uint32_t>(member), off});
    g.finish_pause();
    if (member < 1 || member >= g.squad.size()) return false;
    g.squad[member].sign_off = off;
    return true;
}

void Game::set_formation(bool reserve, uint8_t columns) {
    auto recorded = recording::actions::scope(*this, recording::actions::SetFormation{columns, reserve});
    finish_pause();
    const formation::Formation f{reserve, columns};
    if (f == content->formation || foe) return;
    content = std::make_shared<const content::Content>(content->with_formation(f));
    // The AI's cached fights were seated by the old formation.
    sim_cache.forget();
    wide_row = columns == 6 ? reserve : false;
    reseat_all();
}

std::vector<uint32_t> Game::take_items(const std::vector<uint32_t>& list) {
    for (uint32_t item : list) pack.add(item);
    return list;
}


std::pair<uint8_t, uint32_t> Game::music_rotate(uint32_t current) {
    const auto pick = music::rotate(current, rng);
    // The pick draws from the game's generator: a replay must make it at
    // the same place.
    recording::hook::record_input(recording::stream::MusicPick{pick.first}, recording::stream::Stamp{stretches, asks});
    return pick;
}

}  // namespace rules::playthrough
