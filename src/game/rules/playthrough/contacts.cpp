// What the hero runs into cell by cell, the armies that come to him, what
// happens when he walks into a building, and the map view's questions about
// the same things.
#include <algorithm>

#include "core/diag/panic.hpp"
#include "game/rules/events/queries.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::playthrough {

namespace {

using K = world::LocationKind;

bool ignores_armies(K k) {
    return k == K::Town || k == K::Tavern || k == K::Market || k == K::Church || k == K::Smithy || k == K::Shipyard ||
           k == K::Altar;
}

bool friendly_ai(const world::Army& a) { return world::relation(a.ai.relations[0]) >= 1; }

bool is_players(const world::Location& l) { return std::holds_alternative<world::PlayerOwner>(l.owner); }

// A running spell on a living member: a slot still in time whose spell is
// neither of kind 1 nor 2.
size_t running_spells(const Game& g) {
    size_t n = 0;
    for (const units::Unit& u : g.squad) {
        if (u.hp <= 0) continue;
        for (const auto& s : u.spells) {
            if (!s || static_cast<double>(s->until) <= g.clock.minutes) continue;
            const auto* def = g.content->spell(s->spell);
            const int kind = def && def->type ? static_cast<int>(*def->type) : 0;
            if (def && kind != 1 && kind != 2) ++n;
        }
    }
    return n;
}

}  // namespace

StepContact Game::step_contact(int32_t column, int32_t row) const {
    const map::TileMap& m = world.tiles();
    const std::optional<uint32_t> at = world.location_covering(column, row);
    const world::Location* l = at ? &world.locations.at(*at) : nullptr;
    if (!l || !ignores_armies(l->kind)) {
        for (size_t i = 0; i < world.armies.size(); ++i) {
            const world::Army& a = world.armies[i];
            if (a.tile(m) != map::Cell{column, row}) continue;
            if (!friendly_ai(a) || !l || world::is_bridge(l->kind)) return {ContactKind::Army, i};
            break;
        }
    }
    if (!l) return {};
    const K k = l->kind;
    if (k == K::Village || k == K::Castle || k == K::Fort || k == K::Ruins || world::is_bridge(k) || k == K::Camp) {
        for (size_t i = world.armies.size(); i-- > 0;) {
            const world::Army& a = world.armies[i];
            if (a.mind.standing != *at) continue;
            if (!friendly_ai(a) || world::is_bridge(k)) return {ContactKind::Army, i};
            return {};
        }
    }
    if (k == K::Village) return {ContactKind::Entry, *at};
    if (world::is_bridge(k)) return {};
    if (k == K::Castle || k == K::Fort || k == K::Ruins || k == K::Camp) {
        if (!l->cleared && !l->garrison.empty()) {
            if (l->attitude <= 0 || k == K::Ruins) return {ContactKind::Garrison, *at};
            return {};
        }
        if ((k == K::Castle && l->attitude < 1) || (k == K::Fort && l->attitude <= 0) || k == K::Ruins)
            return {ContactKind::Entry, *at};
    }
    return {};
}

std::optional<Event> Game::contact_army() const {
    if (foe) return std::nullopt;
    const map::TileMap& m = world.tiles();
    for (size_t i = world.armies.size(); i-- > 0;)
        if (world.armies[i].ai.enabled && ai_contact(world.armies[i]) == AiContact::Meet) return Met{i};
    const map::Cell hero = tile();
    const auto here = world.location_covering(hero.first, hero.second);
    const bool sheltered = here && !world::is_bridge(world.locations.at(*here).kind) &&
                           !is_players(world.locations.at(*here));
    for (size_t i = world.armies.size(); i-- > 0;) {
        const world::Army& a = world.armies[i];
        if (a.ai.enabled) {
            if (ai_contact(a) == AiContact::Attack && a.ignore_until <= clock.minutes) return Encounter{i};
            continue;
        }
        if (cheats.peace || sheltered) continue;
        const map::Cell at = a.tile(m);
        if (a.working && std::abs(at.first - hero.first) <= 1 && std::abs(at.second - hero.second) <= 1 &&
            a.attitude < 0 && a.ignore_until <= clock.minutes)
            return Encounter{i};
    }
    return std::nullopt;
}

void Game::capture(uint64_t index, bool chronicled) {
    world::Location& l = world.locations.at(index);
    l.owner = world::PlayerOwner{};
    l.faction = 1;
    l.relations = world.relations[0];
    l.attitude = world::relation(world.relations[0][0]);
    l.cleared = true;
    if (chronicled) chronicle.record(now(), chronicle::Captured{l.id});
}

void Game::enter_building(uint64_t index, bool scripts_first, std::vector<Event>& events) {
    if (index >= world.locations.size()) diag::panic("an entered location is in the world");
    if (scripts_first) {
        std::vector<Event> scripted = run_script();
        const bool stops = std::any_of(scripted.begin(), scripted.end(), [](const Event& e) { return halting(e); });
        events.insert(events.end(), scripted.begin(), scripted.end());
        if (stops) {
            waiting_entry = index;
            return;
        }
    }
    const world::Location& l = world.locations[index];
    if (l.kind != K::StoneBridge && l.kind != K::WoodenBridge && l.kind != K::Obelisk)
        chronicle.note_first_visit(now(), l.id);
    offer.reset();

    if (l.kind == K::Village && l.tribute_gold >= 1 && offered_at != index &&
        village_ready() == std::pair<bool, size_t>{true, index}) {
        using economy::VillageOffer;
        const content::Content& c = *content;
        const auto half = squad.size() / 2;
        const auto considered = [&](VillageOffer o) {
            switch (o) {
                case VillageOffer::Innkeeper: {
                    size_t unpaid = 0;
                    int64_t wages = 0;
                    for (const units::Unit& u : squad) {
                        unpaid += u.unpaid;
                        if (u.hp <= 0) continue;
                        const auto [w, in_mana] = unit_wage(u);
                        if (!in_mana) wages += w;
                    }
                    return unpaid >= half && int64_t{gold} - wages + stored_income < 0;
                }
                case VillageOffer::Priest: {
                    int64_t missing = 0;
                    size_t alive = 0;
                    for (const units::Unit& u : squad) {
                        if (u.hp <= 0) continue;
                        ++alive;
                        missing += std::max(u.max_hp(c) - u.hp, 0);
                    }
                    return c.spell(1) != nullptr && missing > 50 && alive >= half;
                }
                case VillageOffer::Blessing: return running_spells(*this) <= squad.size();
                case VillageOffer::Furs: {
                    size_t furs = 0;
                    for (const auto& cell : pack.cells()) furs += cell == 135u;
                    return c.try_item(135) != nullptr && pack.size() <= 24 && furs <= 2;
                }
                case VillageOffer::Witch: return mana < gold && spells.size() >= 3 && running_spells(*this) == 0;
            }
            return false;
        };
        const std::pair<VillageOffer, int32_t> order[] = {{VillageOffer::Innkeeper, 2},
                                                          {VillageOffer::Priest, 3},
                                                          {VillageOffer::Blessing, 6},
                                                          {VillageOffer::Furs, 6},
                                                          {VillageOffer::Witch, 6}};
        bool made = false;
        for (const auto& [o, n] : order) {
            if (rng.random(n) != 0 || !considered(o) || last_offer == o) continue;
            last_offer = o;
            offer = std::pair{index, o};
            offered_at = index;
            offer_roll = (o == VillageOffer::Witch || o == VillageOffer::Blessing) ? rng.random(5) : 0;
            made = true;
            break;
        }
        if (!made) last_offer.reset();
    }

    for (world::Army& a : world.armies) {
        if (a.uid == 0) a.mind.clean.clear();
        else a.mind.clean.erase(0);
    }
    hero_strength_bd = own_building_defence();
    events.push_back(Arrived{index});
    const bool offer_here = offer && location && offer->first == *location;
    if (!offer_here && village_ready() == std::pair<bool, size_t>{true, index}) {
        // The collection empties the village's mana, so read it first.
        const int32_t tribute_mana = world.locations[index].tribute_mana;
        using K = economy::TributeOutcome::Kind;
        const economy::TributeOutcome t = collect_tribute();
        if (t.kind == K::Gold) events.push_back(TributeEvent{index, GoldTribute{t.gold}, tribute_mana});
        else if (t.kind == K::ItemFound) events.push_back(TributeEvent{index, ItemTribute{t.item}, tribute_mana});
    }
    if (has_story()) {
        std::vector<Event> story = story_events("hero_enters_building", world.locations[index].id);
        events.insert(events.end(), story.begin(), story.end());
    }
}

std::optional<uint64_t> Game::hero_building() const {
    std::optional<uint64_t> at = location;
    if (!at) {
        const map::Cell c = tile();
        if (auto l = world.location_covering(c.first, c.second)) at = *l;
    }
    if (!at || *at >= world.locations.size()) return std::nullopt;
    return at;
}

int32_t Game::own_building_defence() const {
    const std::optional<uint64_t> at = hero_building();
    if (!at) return 0;
    const world::Location& l = world.locations[*at];
    return is_players(l) ? std::max(l.garrison_defence, 0) : 0;
}

std::vector<Event> Game::reenter_building() {
    auto recorded = recording::actions::scope(*this, recording::actions::ReenterBuilding{});
    finish_pause();
    std::vector<Event> out;
    const bool busy = script && events::busy(*script);
    if (held.empty() && held_revealed.empty() && location && !busy) enter_building(*location, false, out);
    return out;
}

std::vector<Event> Game::enter_waiting_building() {
    auto recorded = recording::actions::scope(*this, recording::actions::EnterWaitingBuilding{});
    finish_pause();
    std::vector<Event> out;
    if (script && events::finishing(*script)) {
        waiting_entry.reset();
        return out;
    }
    const bool busy = script && events::busy(*script);
    if (foe || !held.empty() || !held_revealed.empty() || busy) return out;
    const std::optional<uint64_t> w = std::exchange(waiting_entry, std::nullopt);
    if (w && location == w) enter_building(*w, false, out);
    return out;
}

void Game::army_window_opened() {
    auto recorded = recording::actions::scope(*this, recording::actions::ArmyWindowOpened{});
    hero_strength_bd = own_building_defence();
}

bool Game::look_around() {
    auto recorded = recording::actions::scope(*this, recording::actions::LookAround{});
    const auto [column, row] = tile();
    return fog.reveal(column, row, archetype == 2 ? 8 : archetype == 3 ? 10 : 9);
}

bool Game::can_target(int32_t column, int32_t row) const {
    const map::TileMap& m = world.tiles();
    if (cheats.noclip) return m.inside(column, row) && tile() != map::Cell{column, row};
    if (!m.inside(column, row) || !fog.inside(column, row)) return false;
    if (fog.enabled && !fog.explored(column, row)) return false;
    if (aboard()) {
        if (auto l = world.location_covering(column, row); l && world::is_bridge(world.locations.at(*l).kind))
            return false;
    }
    const uint16_t cost = (aboard() || ship_bought) ? world.mixed_cost(column, row) : m.cost(column, row).value_or(0);
    if (cost != 0) return true;
    return parked_ship() == map::Cell{column, row};
}

bool Game::spell_can_reach(int32_t column, int32_t row) const {
    if (cheats.noclip) return can_target(column, row);
    const map::TileMap& m = world.tiles();
    if (!m.inside(column, row) || !fog.inside(column, row)) return false;
    return !fog.enabled || fog.explored(column, row);
}

std::vector<uint64_t> Game::visible_armies() const {
    std::vector<uint64_t> out;
    const map::TileMap& m = world.tiles();
    for (size_t i = 0; i < world.armies.size(); ++i) {
        const map::Cell c = world.armies[i].tile(m);
        if (!fog.inside(c.first, c.second)) continue;
        if (fog.enabled && !fog.explored(c.first, c.second)) continue;
        if (world.location_at(c.first, c.second)) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<bool> Game::occupied_locations() const {
    std::vector<bool> out(world.locations.size(), false);
    if (location && *location < out.size()) out[*location] = true;
    for (const world::Army& a : world.armies)
        if (a.mind.standing && *a.mind.standing < out.size()) out[*a.mind.standing] = true;
    return out;
}

std::vector<CellPair> Game::unshown_cells() const {
    std::vector<CellPair> out;
    for (const Shown& s : revealed)
        for (const auto& c : s.cells) out.push_back({c.first, c.second});
    for (const auto& [stamp, s] : held_revealed)
        for (const auto& c : s.cells) out.push_back({c.first, c.second});
    return out;
}

std::optional<std::vector<uint32_t>> Game::market_here() const {
    if (!location || *location >= world.locations.size()) return std::nullopt;
    const auto& shop = world.locations[*location].shop;
    if (!shop) return std::nullopt;
    std::vector<uint32_t> out;
    for (const auto& p : shop->places)
        if (p) out.push_back(p->item);
    return out;
}

bool Game::meeting_marked(uint8_t army) const {
    if (meeting_marks) return std::find(meeting_marks->begin(), meeting_marks->end(), army) != meeting_marks->end();
    return meeting_waiting(army);
}



void Game::auto_promote_unit(size_t member) {
    if (member < 1 || member >= squad.size() || squad[member].hp <= 0 || !experimental.auto_promotion) return;
    const content::Content& c = *content;
    for (int i = 0; i < 8; ++i) {
        units::Unit& u = squad[member];
        std::vector<uint32_t> candidates;
        if (u.level > 1)
            if (const auto* def = c.try_unit(u.def))
                for (const auto& up : def->upgrades)
                    if (up.target) candidates.push_back(*up.target);
        if (candidates.empty()) return;
        const uint32_t pick = candidates[static_cast<size_t>(rng.random(static_cast<int32_t>(candidates.size())))];
        if (u.promote(c, pick, experimental.keep_xp, false)) return;
    }
}

}  // namespace rules::playthrough
