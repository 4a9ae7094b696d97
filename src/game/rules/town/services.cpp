// The services of the building the hero stands in: queries for the town
// screen and the recorded actions with their fixed check order.
#include <algorithm>

#include "core/diag/panic.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/town/service.hpp"

namespace rules::playthrough {

namespace {

using town::ServiceError;
using town::Tab;
using Kind = ServiceError::Kind;
using K = world::LocationKind;
namespace act = recording::actions;

ServiceError refusal(Kind k) { return ServiceError{k, 0}; }

bool players(const world::Location& l) { return std::holds_alternative<world::PlayerOwner>(l.owner); }
bool castle_or_fort(const world::Location& l) { return l.kind == K::Castle || l.kind == K::Fort; }

uint64_t since(uint64_t now, uint64_t then) { return now > then ? now - then : 0; }

// A payment leaves the purse inside 0..INT32_MAX whatever the price.
void pay(int32_t& purse, int64_t price) {
    purse = static_cast<int32_t>(std::clamp<int64_t>(int64_t{purse} - price, 0, INT32_MAX));
}

// The row a unit stands in by preference: the back for one without a blow.
formation::Row preferred_row(const content::Content& c, const units::Unit& u) {
    const auto stats = units::Stats::of_level(c, u.def, u.level);
    return stats[qm::data::Stat::AttackBlow] < 1 ? formation::Row::Back : formation::Row::Front;
}

// The wanted cell when it is free, else the formation's choice.
std::optional<formation::Slot> cell_for(const formation::Formation& f, const std::vector<formation::Slot>& taken,
                                        formation::Slot wanted, formation::Row preferred) {
    if (f.contains(wanted) && std::find(taken.begin(), taken.end(), wanted) == taken.end()) return wanted;
    return f.free_slot(taken, preferred);
}

}  // namespace

const world::Location* Game::service_location() const {
    if (!location || *location >= world.locations.size()) return nullptr;
    const world::Location& l = world.locations[*location];
    if (l.kind == K::Shipyard && aboard()) return nullptr;
    return &l;
}

std::vector<Tab> Game::tabs_here() const {
    const world::Location* l = service_location();
    return l ? town::tabs(*l, *content) : std::vector<Tab>{};
}

namespace {

bool has_tab(const Game& g, Tab t) {
    const auto list = g.tabs_here();
    return std::find(list.begin(), list.end(), t) != list.end();
}

}  // namespace

std::optional<Tab> Game::window_at(uint64_t index) const {
    if (index >= world.locations.size())
        diag::panic("location " + std::to_string(index) + " out of range " + std::to_string(world.locations.size()));
    const world::Location& l = world.locations[index];
    if (l.kind == K::Shipyard && aboard()) return std::nullopt;
    return town::first_tab(l, *content);
}

bool Game::heals_here() const { return has_tab(*this, Tab::Barracks); }

bool Game::resurrects_here() const {
    const world::Location* l = service_location();
    return heals_here() && (l->kind == K::Town || l->kind == K::Church);
}

std::vector<uint32_t> Game::store_here() const {
    if (!has_tab(*this, Tab::Store)) return {};
    return service_location()->treasure;
}

bool Game::knows_spell(uint32_t spell) const { return std::find(spells.begin(), spells.end(), spell) != spells.end(); }

std::vector<const qm::data::SpellDef*> Game::spells_here() const {
    std::vector<const qm::data::SpellDef*> out;
    if (!has_tab(*this, Tab::Sanctuary)) return out;
    for (uint8_t id : service_location()->spells)
        if (const auto* s = content->spell(id)) out.push_back(s);
    return out;
}

std::span<const world::Stationed> Game::garrison_here() const {
    const world::Location* l = service_location();
    if (!l || !players(*l) || !castle_or_fort(*l)) return {};
    return l->stationed;
}

int32_t Game::garrison_defence_here() const {
    const world::Location* l = service_location();
    if (!l || !players(*l) || !castle_or_fort(*l)) return 0;
    return l->garrison_defence;
}

std::optional<ServiceError> Game::learn_spell(uint32_t spell) {
    auto recorded = act::scope(*this, act::LearnSpell{spell});
    if (!has_tab(*this, Tab::Sanctuary)) return refusal(Kind::NotHere);
    const qm::data::SpellDef* def = nullptr;
    for (const auto* s : spells_here())
        if (s->id >= 0 && static_cast<uint32_t>(s->id) == spell) {
            def = s;
            break;
        }
    if (!def) return refusal(Kind::NotHere);
    if (knows_spell(spell)) return refusal(Kind::AlreadyKnown);
    // A book the console or an event filled past the limit is full as well.
    if (!content->experimental.unlimited_spells && spells.size() >= town::BOOK_SIZE) return refusal(Kind::BookFull);
    if (int64_t{gold} - def->cost_gold < 0) return refusal(Kind::CannotAfford);
    pay(gold, def->cost_gold);
    spells.push_back(static_cast<uint8_t>(spell));
    chronicle.record(now(), chronicle::SpellLearned{spell});
    return std::nullopt;
}

base::Result<uint32_t, ServiceError> Game::take_from_store(size_t index) {
    auto recorded = act::scope(*this, act::TakeFromStore{static_cast<uint32_t>(index)});
    if (!has_tab(*this, Tab::Store)) return base::err(refusal(Kind::NotHere));
    auto& treasure = world.locations[*location].treasure;
    if (index >= treasure.size()) return base::err(refusal(Kind::NoSuchItem));
    const uint32_t item = treasure[index];
    treasure.erase(treasure.begin() + static_cast<std::ptrdiff_t>(index));
    pack.add(item);
    chronicle.record(now(), chronicle::ArtefactFound{item});
    return item;
}

void Game::open_garrison() {
    auto recorded = act::scope(*this, act::OpenGarrison{});
    if (!has_tab(*this, Tab::Garrison)) return;
    const uint64_t t = now();
    for (auto& u : squad) u.seen = t;
    for (auto& s : world.locations[*location].stationed) {
        units::Unit& u = s.unit;
        if (since(t, u.last_paid) <= town::PAY_WINDOW) u.unpaid = false;
        else u.unpaid = since(t, u.seen) < town::PAY_WINDOW;
    }
}

bool Game::move_guard(size_t index, formation::Slot to) {
    auto recorded = act::scope(*this, act::MoveGuard{static_cast<uint32_t>(index), to});
    if (!has_tab(*this, Tab::Garrison)) return false;
    auto& stationed = world.locations[*location].stationed;
    if (index >= stationed.size() || !content->formation.contains(to)) return false;
    const formation::Slot old = stationed[index].unit.slot;
    for (auto& s : stationed)
        if (s.unit.slot == to) {
            s.unit.slot = old;
            break;
        }
    stationed[index].unit.slot = to;
    return true;
}

namespace {

// The checks leaving and swapping share, in their order.
std::optional<ServiceError> may_leave(const Game& g, size_t member) {
    if (member == 0) return refusal(Kind::Hero);
    if (member >= g.squad.size()) return refusal(Kind::NoSuchUnit);
    const units::Unit& u = g.squad[member];
    if (u.named != 0) return refusal(Kind::Named);
    if (g.content->experimental.no_corpse_garrison && u.hp <= 0) return refusal(Kind::Dead);
    return std::nullopt;
}

}  // namespace

std::optional<ServiceError> Game::leave_in_garrison(size_t member, std::optional<formation::Slot> to) {
    auto recorded = act::scope(*this, act::LeaveInGarrison{static_cast<uint32_t>(member), to});
    if (!has_tab(*this, Tab::Garrison)) return refusal(Kind::NotHere);
    if (auto e = may_leave(*this, member)) return e;
    auto& stationed = world.locations[*location].stationed;
    const formation::Formation& f = content->formation;
    std::vector<formation::Slot> taken;
    for (const auto& s : stationed) taken.push_back(s.unit.slot);
    const units::Unit& u = squad[member];
    if (stationed.size() >= f.capacity()) return refusal(Kind::GarrisonFull);
    const auto cell = cell_for(f, taken, to.value_or(u.slot), preferred_row(*content, u));
    if (!cell) return refusal(Kind::GarrisonFull);
    world::Stationed left{u};
    left.unit.slot = *cell;
    squad.erase(squad.begin() + static_cast<std::ptrdiff_t>(member));
    stationed.push_back(std::move(left));
    return std::nullopt;
}

std::optional<ServiceError> Game::swap_with_garrison(size_t member, size_t index, bool renew_pay) {
    auto recorded = act::scope(*this, act::SwapWithGarrison{static_cast<uint32_t>(member), static_cast<uint32_t>(index),
                                                            renew_pay});
    if (!has_tab(*this, Tab::Garrison)) return refusal(Kind::NotHere);
    if (auto e = may_leave(*this, member)) return e;
    auto& stationed = world.locations[*location].stationed;
    if (index >= stationed.size()) return refusal(Kind::NoSuchUnit);
    units::Unit& ours = squad[member];
    units::Unit& theirs = stationed[index].unit;
    const formation::Slot squad_slot = ours.slot;
    const formation::Slot guard_slot = theirs.slot;
    std::swap(ours, theirs);
    ours.slot = squad_slot;
    theirs.slot = guard_slot;
    if (renew_pay && !ours.unpaid) ours.last_paid = now();
    return std::nullopt;
}

std::optional<ServiceError> Game::take_from_garrison(size_t index, std::optional<formation::Slot> to, bool pay_flag) {
    auto recorded = act::scope(*this, act::TakeFromGarrison{static_cast<uint32_t>(index), to, pay_flag});
    if (!has_tab(*this, Tab::Garrison)) return refusal(Kind::NotHere);
    world::Location& l = world.locations[*location];
    if (!players(l) || !castle_or_fort(l) || index >= l.stationed.size()) return refusal(Kind::NoSuchUnit);
    const units::Unit& u = l.stationed[index].unit;
    const int64_t price = u.unpaid ? content->wage(u.def) : 0;
    if (price > 0) {
        if (!pay_flag) return ServiceError::unpaid(static_cast<uint32_t>(std::min<int64_t>(price, UINT32_MAX)));
        if (price >= gold) return refusal(Kind::CannotAfford);
    }
    const formation::Formation& f = content->formation;
    if (squad.size() >= f.capacity()) return refusal(Kind::SquadFull);
    std::vector<formation::Slot> taken;
    for (const auto& m : squad) taken.push_back(m.slot);
    const auto cell = cell_for(f, taken, to.value_or(u.slot), preferred_row(*content, u));
    if (!cell) return refusal(Kind::SquadFull);
    units::Unit joined = u;
    l.stationed.erase(l.stationed.begin() + static_cast<std::ptrdiff_t>(index));
    if (price > 0) {
        pay(gold, price);
        joined.unpaid = false;
    }
    joined.slot = *cell;
    joined.last_paid = now();
    squad.push_back(std::move(joined));
    return std::nullopt;
}

namespace {

// The purse a price in gold or mana is paid from.
int32_t& purse(Game& g, bool in_mana) { return in_mana ? g.mana : g.gold; }

}  // namespace

base::Result<std::vector<Event>, ServiceError> Game::heal(size_t member) {
    auto recorded = act::scope(*this, act::Heal{static_cast<uint32_t>(member)});
    if (!has_tab(*this, Tab::Barracks)) return base::err(refusal(Kind::NotHere));
    if (member >= squad.size()) return base::err(refusal(Kind::NoSuchUnit));
    if (squad[member].hp <= 0) return base::err(refusal(Kind::NotWounded));
    const auto price = heal_price(member);
    if (!price) return base::err(refusal(Kind::NotWounded));
    int32_t& held = purse(*this, price->second);
    if (held < price->first) return base::err(refusal(Kind::CannotAfford));
    pay(held, price->first);
    squad[member].heal_full(*content);
    scan_on_close = true;
    return std::vector<Event>{};
}

base::Result<std::vector<Event>, ServiceError> Game::resurrect(size_t member) {
    auto recorded = act::scope(*this, act::Resurrect{static_cast<uint32_t>(member)});
    if (!resurrects_here()) return base::err(refusal(Kind::NotHere));
    if (member >= squad.size()) return base::err(refusal(Kind::NoSuchUnit));
    if (squad[member].hp > 0) return base::err(refusal(Kind::NotDead));
    const auto price = resurrect_price(member);
    if (!price) return base::err(refusal(Kind::NotDead));
    int32_t& held = purse(*this, price->second);
    if (held < price->first) return base::err(refusal(Kind::CannotAfford));
    pay(held, price->first);
    units::Unit& u = squad[member];
    u.died_at.reset();
    u.unpaid = false;
    u.heal_full(*content);
    scan_on_close = true;
    return std::vector<Event>{};
}

std::optional<ServiceError> Game::dismiss(size_t member) {
    auto recorded = act::scope(*this, act::Dismiss{static_cast<uint32_t>(member)});
    if (member == 0) return refusal(Kind::Hero);
    if (member >= squad.size()) return refusal(Kind::NoSuchUnit);
    const units::Unit gone = squad[member];
    squad.erase(squad.begin() + static_cast<std::ptrdiff_t>(member));
    if (gone.hp >= 1) chronicle.record(now(), chronicle::Dismissed{gone.def, 1});
    return std::nullopt;
}

}  // namespace rules::playthrough
