#include "game/rules/script/game_world.hpp"

#include <algorithm>
#include <limits>

#include "core/base/reused.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/script/find.hpp"

namespace rules::script {

namespace {

constexpr std::int64_t MAX_I32 = std::numeric_limits<std::int32_t>::max();

using world::Army;

template <class W>
auto* find_in(W& list, std::uint8_t id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Army& a) { return a.id == id; });
    return it == list.end() ? nullptr : &*it;
}

Army* listed(world::World& w, std::uint8_t id) { return listed_army(w, id); }

// Active, inactive, then the armies waiting to respawn.
Army* any_army(world::World& w, std::uint8_t id) {
    if (Army* a = listed(w, id)) return a;
    for (auto& r : w.respawns)
        if (r.army.id == id) return &r.army;
    return nullptr;
}

template <class F>
void each_army(world::World& w, F f) {
    for (Army& a : w.armies) f(a);
    for (Army& a : w.inactive) f(a);
    for (auto& r : w.respawns) f(r.army);
}

events::UnitRecord record_of(const units::Unit& u) {
    return {u.def, static_cast<std::uint32_t>(std::max(u.hp, 0)), u.named, u.wage_kind == content::WageKind::Event};
}

events::UnitRecord record_of(const world::Troop& t) {
    return {t.unit, t.died_at ? 0u : 1u, t.named, t.kind == content::WageKind::Event};
}

std::int32_t clamp_i32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, MAX_I32)); }

world::Location* building(world::World& w, std::uint16_t id) { return building_by_code(w, id); }

// The troops of a target army (active or inactive) or building garrison.
std::vector<world::Troop>* troops_of(world::World& w, const events::EventTarget& t) {
    if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        Army* army = listed(w, a->id);
        return army ? &army->troops : nullptr;
    }
    if (const auto* b = std::get_if<events::TargetBuilding>(&t)) {
        world::Location* l = building(w, b->id);
        return l ? &l->garrison : nullptr;
    }
    return nullptr;
}

// The squad's cells, into a list kept from call to call: events add and
// arrange units often, and each asks where the squad stands.
const std::vector<formation::Slot>& taken_cells(const std::vector<units::Unit>& squad,
                                                std::vector<formation::Slot>& out) {
    out.clear();
    for (const auto& u : squad) out.push_back(u.slot);
    return out;
}

}  // namespace

std::uint64_t GameWorld::now() { return g_.now(); }
std::uint8_t GameWorld::hero_archetype() { return g_.archetype; }
std::int64_t GameWorld::hero_level() { return std::int64_t{g_.squad.at(0).level} - 1; }
std::int64_t GameWorld::hero_hp() { return g_.squad.at(0).hp; }
std::int64_t GameWorld::gold() { return g_.gold; }
std::int64_t GameWorld::mana() { return g_.mana; }
std::int64_t GameWorld::squad_count() { return static_cast<std::int64_t>(g_.squad.size()); }

std::int64_t GameWorld::army_strength() {
    std::optional<std::uint32_t> at;
    if (g_.location) at = static_cast<std::uint32_t>(*g_.location);
    else {
        const auto [c, r] = g_.tile();
        at = g_.world.location_at(c, r);
    }
    std::int32_t bonus = 0;
    if (at && *at < g_.world.locations.size()) {
        const auto& l = g_.world.locations[*at];
        if (std::holds_alternative<world::PlayerOwner>(l.owner) || l.attitude > 0) bonus = l.garrison_defence;
    }
    std::int64_t sum = 0;
    for (const auto& u : g_.squad) sum += u.tactical(*g_.content, bonus);
    return sum;
}

std::optional<std::pair<bool, std::uint8_t>> GameWorld::building_state(std::uint16_t id) {
    const world::Location* l = building(g_.world, id);
    if (!l) return std::nullopt;
    return std::pair{std::holds_alternative<world::PlayerOwner>(l->owner), l->faction};
}

void GameWorld::player_units(std::vector<events::UnitRecord>& out) {
    out.clear();
    for (const auto& u : g_.squad) out.push_back(record_of(u));
}

std::vector<std::vector<events::UnitRecord>> GameWorld::faction_units(std::uint8_t faction) {
    std::vector<std::vector<events::UnitRecord>> out;
    each_army(g_.world, [&](const Army& a) {
        if (a.faction != faction) return;
        auto& l = out.emplace_back();
        l.reserve(a.troops.size());
        for (const auto& t : a.troops) l.push_back(record_of(t));
    });
    return out;
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> GameWorld::player_items() {
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> out;
    const auto held = [](const std::optional<std::uint32_t>& c) { return c.has_value(); };
    out.first.reserve(static_cast<std::size_t>(std::count_if(g_.pack.cells().begin(), g_.pack.cells().end(), held)));
    std::size_t worn = 0;
    for (const auto& u : g_.squad)
        worn += static_cast<std::size_t>(std::count_if(u.items.begin(), u.items.end(), held));
    out.second.reserve(worn);
    for (const auto& c : g_.pack.cells())
        if (c) out.first.push_back(static_cast<std::uint8_t>(*c));
    for (const auto& u : g_.squad)
        for (const auto& c : u.items)
            if (c) out.second.push_back(static_cast<std::uint8_t>(*c));
    return out;
}

std::vector<std::uint8_t> GameWorld::faction_worn_items(std::uint8_t faction) {
    std::vector<std::uint8_t> out;
    each_army(g_.world, [&](const Army& a) {
        if (a.faction != faction) return;
        for (const auto& t : a.troops)
            for (const auto& c : t.worn)
                if (c) out.push_back(static_cast<std::uint8_t>(*c));
    });
    return out;
}

bool GameWorld::player_defeated(std::uint8_t a) { return g_.beaten_armies.contains(a); }
bool GameWorld::army_beaten(std::uint8_t a) { return g_.beaten_armies.contains(a) || g_.ai_beaten.contains(a); }
bool GameWorld::army_active(std::uint8_t a) { return find_in(g_.world.armies, a) != nullptr; }
bool GameWorld::army_inactive(std::uint8_t a) { return find_in(g_.world.inactive, a) != nullptr; }

bool GameWorld::army_at_home(std::uint8_t id) {
    const Army* a = any_army(g_.world, id);
    if (!a || !a->home) return true;
    return a->mind.standing && *a->mind.standing == *a->home;
}

std::optional<events::Place> GameWorld::place() {
    auto as_building = [&](std::uint64_t index) -> std::optional<events::Place> {
        if (index >= g_.world.locations.size()) return std::nullopt;
        const std::uint16_t id = g_.world.locations[index].id;
        if (id == 0) return std::nullopt;
        return events::AtBuilding{id};
    };
    if (g_.location)
        if (auto p = as_building(*g_.location)) return p;
    if (g_.bridge_stood_on)
        if (auto p = as_building(*g_.bridge_stood_on)) return p;
    return point();
}

std::optional<events::Place> GameWorld::point() {
    if (g_.point_zeroed) return std::nullopt;
    const auto [c, r] = g_.tile();
    std::optional<events::Place> out;
    for (const auto& p : g_.world.points)
        if (static_cast<std::int64_t>(p.column) == c && static_cast<std::int64_t>(p.row) == r)
            out = events::AtPoint{p.id};
    return out;
}

void GameWorld::add_experience(std::int64_t amount) { g_.unit_gains(0, amount); }
void GameWorld::add_gold(std::int64_t d) { g_.gold = clamp_i32(std::int64_t{g_.gold} + d); }
void GameWorld::add_mana(std::int64_t d) { g_.mana = clamp_i32(std::int64_t{g_.mana} + d); }

void GameWorld::add_unit(std::uint8_t unit, std::uint8_t named, bool from_army, std::uint8_t army) {
    const content::Content& c = *g_.content;
    if (!c.try_unit(unit)) return;
    const std::size_t cap = c.formation.capacity();
    if (g_.squad.size() >= cap && g_.squad.size() > 1) {
        std::size_t weakest = 1;
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 1; i < g_.squad.size(); ++i) {
            const std::int64_t v = g_.member_values.of(g_.content, g_.squad, i);
            if (v < low) {
                low = v;
                weakest = i;
            }
        }
        units::Unit gone = g_.squad[weakest];
        g_.squad.erase(g_.squad.begin() + static_cast<std::ptrdiff_t>(weakest));
        g_.member_values.erase(weakest);
        for (const auto& item : gone.items)
            if (item) g_.pack.add(*item);
    }
    base::Reused<formation::Slot> held;
    const auto cell = c.formation.first_free(taken_cells(g_.squad, *held), c.formation.col_order());
    if (!cell) return;
    units::Unit u = units::Unit::create(c, unit, *cell);
    u.named = named;
    u.from_event = true;
    u.wage_kind = content::WageKind::Event;
    u.last_paid = g_.now();
    bool emptied = false;
    if (from_army) {
        if (Army* a = listed(g_.world, army)) {
            std::vector<events::UnitRecord> recs;
            for (const auto& t : a->troops) recs.push_back(record_of(t));
            if (auto at = events::find_unit(recs, unit, named, 0)) {
                const world::Troop t = a->troops[*at];
                a->troops.erase(a->troops.begin() + static_cast<std::ptrdiff_t>(*at));
                u = playthrough::troop_unit_stats(c, t);
                u.slot = *cell;
                u.wage_kind = t.kind;
                u.from_event = t.kind == content::WageKind::Event;
                emptied = a->troops.empty();
            }
        }
    }
    if (g_.experimental.arrange_new_units) {
        // The row by the newcomer's battle role; a weak one tries the reserve first.
        std::vector<std::int64_t> strengths = g_.squad_strengths();
        const std::int64_t mine = g_.strength_of(u);
        strengths.push_back(mine);
        const bool weak = is_weak(mine, strengths);
        using formation::Row;
        const Row role = battle::ai_power_role(u.stats(c), false).second != 0 ? Row::Back : Row::Front;
        const Row other = role == Row::Back ? Row::Front : Row::Back;
        std::vector<Row> rows{role, Row::Reserve, other};
        if (weak) rows.insert(rows.begin(), Row::Reserve);
        const std::vector<formation::Slot>& taken = taken_cells(g_.squad, *held);
        for (Row r : rows)
            if (auto free = c.formation.free_in_row(taken, r)) {
                u.slot = *free;
                break;
            }
    }
    g_.squad.push_back(std::move(u));
    if (emptied) deactivate_army(army);
    g_.auto_promote_unit(g_.squad.size() - 1);
}

bool GameWorld::hero_alone() { return g_.squad.size() == 1; }

void GameWorld::arrange_joined(bool hero_was_alone) {
    if (!hero_was_alone || g_.squad.size() <= 1 || !g_.experimental.arrange_new_units) return;
    const content::Content& c = *g_.content;
    base::Reused<formation::Slot> held;
    std::vector<std::pair<std::size_t, units::Unit>> members;
    for (std::size_t i = 0; i < g_.squad.size(); ++i) members.emplace_back(i, g_.squad[i]);
    for (const auto& [i, cell] : playthrough::arranged(c, members, 0)) g_.squad[i].slot = cell;
    const auto strengths = g_.squad_strengths();
    for (std::size_t i = 1; i < g_.squad.size(); ++i) {
        if (g_.squad[i].hp <= 0 || !is_weak(g_.strength_of(g_.squad[i]), strengths)) continue;
        const std::vector<formation::Slot>& taken = taken_cells(g_.squad, *held);
        for (std::uint8_t col : c.formation.col_order()) {
            const formation::Slot s{formation::Row::Reserve, col};
            if (c.formation.valid(s) && std::find(taken.begin(), taken.end(), s) == taken.end()) {
                g_.squad[i].slot = s;
                break;
            }
        }
    }
}

void GameWorld::remove_unit(std::size_t slot, bool to_front, bool to_army, std::uint8_t army) {
    if (slot == 0 || slot >= g_.squad.size()) return;
    const units::Unit m = g_.squad[slot];
    g_.squad.erase(g_.squad.begin() + static_cast<std::ptrdiff_t>(slot));
    if (!to_army) return;
    Army* a = listed(g_.world, army);
    if (!a) return;
    const content::Content& c = *g_.content;
    world::Troop t;
    t.unit = m.def;
    t.level = m.level;
    t.xp = m.xp;
    t.worn = m.items;
    t.spells = m.spells;
    t.drain = m.drain;
    t.carry = m.carry;
    t.unpaid = m.unpaid;
    t.last_paid = m.last_paid;
    t.named = m.named;
    t.personal = m.personal;
    t.kind = m.wage_kind;
    if (m.hp <= 0) t.died_at = m.died_at.value_or(g_.now());
    else t.hurt = std::max(m.max_hp(c) - m.hp, 0);
    const std::size_t cap = c.formation.capacity();
    std::vector<formation::Slot> taken;
    for (const auto& x : a->troops) taken.push_back(x.slot);
    if (to_front) {
        if (a->troops.size() < cap) {
            const auto cell = c.formation.first_free(taken, c.formation.col_order());
            if (!cell) return;
            t.slot = *cell;
        } else {
            t.slot = a->troops.back().slot;
            a->troops.pop_back();
        }
        a->troops.insert(a->troops.begin(), t);
    } else if (a->troops.size() >= cap && !a->troops.empty()) {
        t.slot = a->troops.back().slot;
        a->troops.back() = t;
    } else {
        const auto cell = c.formation.first_free(taken, c.formation.col_order());
        if (!cell) return;
        t.slot = *cell;
        a->troops.push_back(t);
    }
}

void GameWorld::give_item(std::uint8_t item) {
    if (!g_.content->try_item(item)) return;
    g_.pack.add(item);
    g_.chronicle.record(g_.now(), chronicle::ArtefactFound{item});
}

bool GameWorld::take_item(std::uint8_t item) {
    const auto& cells = g_.pack.cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == std::uint32_t{item}) {
            g_.pack.set(i, std::nullopt);
            return true;
        }
    const content::Content& c = *g_.content;
    for (auto& u : g_.squad)
        for (auto& cell : u.items)
            if (cell == std::uint32_t{item}) {
                const std::int32_t before = u.max_hp(c);
                cell.reset();
                u.follow_max(c, before);
                return true;
            }
    return false;
}

void GameWorld::learn_spell(std::uint8_t spell) {
    if (spell == 0 || std::find(g_.spells.begin(), g_.spells.end(), spell) != g_.spells.end()) return;
    g_.spells.push_back(spell);
    g_.chronicle.record(g_.now(), chronicle::SpellLearned{spell});
}

void GameWorld::apply_spell(std::uint8_t spell) {
    const uint32_t id = std::min<uint32_t>(spell, static_cast<uint32_t>(g_.content->spells.size()));
    // During a reading the spell waits for its end (end_reading casts it).
    if (g_.reading) {
        g_.queued_casts.push_back(id);
        return;
    }
    if (!g_.spell(id)) return;
    g_.spell_on_player(id, true);
    g_.effect_events.push_back(playthrough::EventSpell{id});
}

void GameWorld::activate_army(std::uint8_t army) { g_.activate(army); }

void GameWorld::deactivate_army(std::uint8_t id) {
    world::World& w = g_.world;
    if (Army* a = find_in(w.inactive, id); a && a->ship_marker) {
        g_.left_ship = true;
        if (g_.script) g_.script->set_engine_flag("EnterShipyard", false);
        g_.ship_yard.reset();
        return;
    }
    auto it = std::find_if(w.armies.begin(), w.armies.end(), [id](const Army& a) { return a.id == id; });
    if (it != w.armies.end()) {
        const auto index = static_cast<std::uint64_t>(it - w.armies.begin());
        Army a = std::move(*it);
        w.armies.erase(it);
        a.chasing = false;
        a.path.clear();
        w.inactive.push_back(std::move(a));
        if (g_.foe)
            if (auto* f = std::get_if<playthrough::ArmyFoe>(&*g_.foe)) {
                if (f->army == index) g_.foe.reset();
                else if (f->army > index) --f->army;
            }
        return;
    }
    auto r = std::find_if(w.respawns.begin(), w.respawns.end(), [id](const ai::Respawn& x) { return x.army.id == id; });
    if (r != w.respawns.end()) {
        Army a = std::move(r->army);
        w.respawns.erase(r);
        w.inactive.push_back(std::move(a));
    }
}

void GameWorld::show_army(std::uint8_t id) {
    const Army* a = any_army(g_.world, id);
    if (!a) return;
    const auto [c, r] = a->tile(g_.world.tiles());
    g_.reveal_area(c, r, 3);
}

void GameWorld::move_army_to_hero(std::uint8_t id) {
    const map::TileMap& m = g_.world.tiles();
    const auto [hc, hr] = g_.tile();
    static constexpr std::array<std::array<int, 2>, 8> AROUND{
        {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
    const ships::TravelMode mode = g_.travel_mode();
    std::optional<map::Cell> best;
    std::int64_t best_cost = 0;
    for (const auto& d : AROUND) {
        const std::int32_t c = hc + d[0], r = hr + d[1];
        if (!m.inside(c, r)) continue;
        const auto terrain = mode == ships::TravelMode::Sailing ? m.water_cost(c, r) : m.cost(c, r);
        std::int64_t cost = terrain && *terrain != 0 ? *terrain : 100000;
        if (g_.world.location_at(c, r)) cost += 50000;
        const bool ship_here = mode == ships::TravelMode::Land && g_.ship &&
                               map::Cell{g_.ship->tile[0], g_.ship->tile[1]} == map::Cell{c, r};
        bool army_here = false;
        for (const Army& a : g_.world.armies) army_here = army_here || a.tile(m) == map::Cell{c, r};
        if (ship_here || army_here) cost += 100000;
        if (!best || cost < best_cost) {
            best = map::Cell{c, r};
            best_cost = cost;
        }
    }
    if (!best || best_cost >= 100000) return;
    Army* a = listed(g_.world, id);
    if (!a) return;
    if (!a->box_centre) a->box_centre = a->post;
    const auto [x, y] = m.center(best->first, best->second);
    a->pos = {x, y};
    a->post = {best->first, best->second};
    a->path.clear();
}

void GameWorld::light_lantern(std::uint16_t id) {
    if (id > 255) return;
    for (const auto& p : g_.world.points)
        if (p.id == id && p.radius > 0) {
            g_.reveal_area(static_cast<std::int32_t>(p.column), static_cast<std::int32_t>(p.row),
                           static_cast<std::int32_t>(p.radius));
            return;
        }
}

void GameWorld::shown_by(std::uint16_t event) {
    for (auto& s : g_.revealed)
        if (!s.by_event) s.by_event = event;
}

void GameWorld::change_patrol(std::uint8_t id, std::int8_t delta) {
    Army* a = listed(g_.world, id);
    if (!a) return;
    a->patrol_radius = std::max(0, a->patrol_radius + delta);
    a->patrols = a->patrol_radius > 0;
    a->box_centre.reset();
}

void GameWorld::set_hero_class(std::uint8_t unit) {
    if (g_.content->try_unit(unit)) g_.retype_unit(0, 0, unit);
}

bool GameWorld::start_battle(std::uint8_t army) {
    const auto [active, index] = g_.activate(army);
    if (!active) return false;
    g_.path.clear();
    g_.foe = playthrough::ArmyFoe{index};
    g_.back_to.reset();
    g_.effect_events.push_back(playthrough::Encounter{index});
    return true;
}

void GameWorld::delay_player(std::uint64_t minutes) {
    g_.path.clear();
    for (auto& e : g_.pass_time(minutes)) g_.effect_events.push_back(std::move(e));
}

void GameWorld::equip_unit(const events::EventTarget& t, std::size_t slot, std::uint32_t items) {
    const content::Content& c = *g_.content;
    if (std::holds_alternative<events::TargetPlayer>(t)) {
        if (slot >= g_.squad.size()) return;
        units::Unit& u = g_.squad[slot];
        const std::int32_t before = u.max_hp(c);
        for (auto& cell : u.items)
            if (cell) g_.pack.add(*std::exchange(cell, std::nullopt));
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint32_t item = (items >> (8 * k)) & 0xFF;
            if (item != 0 && c.try_item(item)) u.items[k] = item;
        }
        u.follow_max(c, before);
    } else if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        Army* army = listed(g_.world, a->id);
        if (!army) return;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint32_t item = (items >> (8 * k)) & 0xFF;
            if (item != 0 && c.try_item(item)) army->items.push_back(item);
        }
    }
}

void GameWorld::replace_unit(const events::EventTarget& t, std::size_t slot, std::uint8_t unit) {
    if (!g_.content->try_unit(unit) || slot > 255) return;
    std::uint32_t holder = 0;
    if (const auto* a = std::get_if<events::TargetArmy>(&t)) holder = 1u | std::uint32_t{a->id} << 8;
    if (const auto* b = std::get_if<events::TargetBuilding>(&t)) holder = 2u | std::uint32_t{b->id} << 16;
    g_.retype_unit(holder, static_cast<std::uint8_t>(slot), unit);
}

void GameWorld::set_army_speed(const events::EventTarget& t, std::int8_t code) {
    const std::int32_t value = std::max(5 - std::int32_t{code}, 1);
    if (std::holds_alternative<events::TargetPlayer>(t)) {
        g_.speed_set = static_cast<std::uint32_t>(value);
    } else if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        if (Army* army = listed(g_.world, a->id)) {
            const bool first_is_2 = !army->troops.empty() && army->troops[0].unit == 2;
            army->speed = static_cast<std::uint32_t>(first_is_2 ? std::max(1, value - 1) : std::max(1, value));
        }
    }
}

void GameWorld::set_faction(const events::EventTarget& t, std::uint8_t faction) {
    if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        if (Army* army = listed(g_.world, a->id)) {
            army->faction = faction;
            army->attitude = g_.world.attitude_of(faction, static_cast<std::int8_t>(army->ai.relations[0]));
        }
    } else if (const auto* b = std::get_if<events::TargetBuilding>(&t)) {
        if (world::Location* l = building(g_.world, b->id)) l->faction = faction;
    }
}

void GameWorld::set_relation(const events::EventTarget& t, std::uint8_t side, std::int8_t value) {
    if (side > 3) return;
    const auto v = static_cast<std::uint8_t>(value);
    if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        if (Army* army = listed(g_.world, a->id)) {
            army->ai.relations[side] = v;
            army->attitude = g_.world.attitude_of(army->faction, static_cast<std::int8_t>(army->ai.relations[0]));
        }
    } else if (const auto* b = std::get_if<events::TargetBuilding>(&t)) {
        if (world::Location* l = building(g_.world, b->id)) {
            l->relations[side] = v;
            l->attitude = static_cast<std::int8_t>(l->relations[0]);
        }
    } else {
        g_.world.relations[0][side] = v;
        each_army(g_.world, [&](Army& army) {
            army.attitude = g_.world.attitude_of(army.faction, static_cast<std::int8_t>(army.ai.relations[0]));
        });
    }
}

void GameWorld::set_spells(const events::EventTarget& t, bool one_unit, std::size_t slot,
                           const std::vector<std::uint8_t>& spells) {
    const content::Content& c = *g_.content;
    const std::uint64_t until = g_.map_start.value_or(g_.start_day * 1440) + 156588;
    units::SpellSlots slots{};
    for (std::size_t k = 0; k < 4; ++k)
        if (k < spells.size() && spells[k] != 0) slots[k] = units::SpellSlot{spells[k], until};
    if (std::holds_alternative<events::TargetPlayer>(t)) {
        for (std::size_t i = 0; i < g_.squad.size(); ++i) {
            if (one_unit && i != slot) continue;
            units::Unit& u = g_.squad[i];
            const std::int32_t before = u.max_hp(c);
            u.spells = slots;
            u.follow_max(c, before);
        }
        return;
    }
    std::vector<world::Troop>* troops = troops_of(g_.world, t);
    if (!troops) return;
    for (std::size_t i = 0; i < troops->size(); ++i) {
        if (one_unit && i != slot) continue;
        world::Troop& tr = (*troops)[i];
        tr.spells = slots;
        const units::Unit u = playthrough::troop_unit_stats(c, tr);
        const std::int32_t max = u.max_hp(c);
        const std::int32_t hp = tr.died_at ? 0 : std::max(max - tr.hurt, 0);
        if (hp > 0) {
            tr.died_at.reset();
            tr.kept_death.reset();
            tr.hurt = std::max(max - hp, 0);
        } else if (!tr.died_at) {
            tr.died_at = g_.now();
        }
    }
}

void GameWorld::set_named_unit(const events::EventTarget& t, std::size_t slot, std::uint8_t named, std::uint8_t unit) {
    std::uint32_t holder = 0;
    if (std::holds_alternative<events::TargetPlayer>(t)) {
        if (slot < g_.squad.size()) g_.squad[slot].named = named;
    } else if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        holder = 1u | std::uint32_t{a->id} << 8;
        if (Army* army = listed(g_.world, a->id); army && slot < army->troops.size()) army->troops[slot].named = named;
    } else {
        return;
    }
    if (unit != 0 && g_.content->try_unit(unit) && slot <= 255)
        g_.retype_unit(holder, static_cast<std::uint8_t>(slot), unit);
}

void GameWorld::give_unit_xp(const events::EventTarget& t, bool one_unit, std::size_t slot, std::int64_t amount) {
    if (std::holds_alternative<events::TargetPlayer>(t)) {
        if (one_unit) g_.unit_gains(slot, amount);
        else
            for (std::size_t i = 0; i < g_.squad.size(); ++i) g_.unit_gains(i, amount);
        return;
    }
    std::vector<world::Troop>* troops = troops_of(g_.world, t);
    if (!troops) return;
    // The troops' own gain: level-ups and their hit points rescaled.
    const std::int32_t xp = clamp_i32(std::max<std::int64_t>(amount, 0));
    for (std::size_t i = 0; i < troops->size(); ++i) {
        if (one_unit && i != slot) continue;
        ai::troop_gain_xp(*g_.content, (*troops)[i], xp);
    }
}

// The build flag: a game build without the later rules, which ignores the
// extended operations.
bool GameWorld::build() { return g_.content->options.drain_rule_battle; }

bool GameWorld::has_spells(const events::EventTarget& t, bool one_unit, std::size_t slot,
                           const std::vector<std::uint8_t>& spells) {
    auto holds = [&](const units::SpellSlots& s) {
        return std::all_of(spells.begin(), spells.end(), [&](std::uint8_t sp) {
            return std::any_of(s.begin(), s.end(), [&](const auto& x) { return x && x->spell == sp; });
        });
    };
    auto over = [&](const auto& list, auto get) {
        if (one_unit) return slot >= list.size() || holds(get(list[slot]));
        return std::all_of(list.begin(), list.end(), [&](const auto& x) { return holds(get(x)); });
    };
    if (std::holds_alternative<events::TargetPlayer>(t))
        return over(g_.squad, [](const units::Unit& u) -> const units::SpellSlots& { return u.spells; });
    auto troop_spells = [](const world::Troop& x) -> const units::SpellSlots& { return x.spells; };
    if (const auto* a = std::get_if<events::TargetArmy>(&t)) {
        Army* army = listed(g_.world, a->id);
        return army && over(army->troops, troop_spells);
    }
    const auto& b = std::get<events::TargetBuilding>(t);
    world::Location* l = building(g_.world, b.id);
    return l && over(l->garrison, troop_spells);
}

void GameWorld::forget_spell(std::uint8_t spell) { std::erase(g_.spells, spell); }

void GameWorld::set_army_model(const events::EventTarget& t, std::uint8_t figure) {
    if (std::holds_alternative<events::TargetPlayer>(t)) g_.hero_figure = figure;
    else if (const auto* a = std::get_if<events::TargetArmy>(&t))
        if (Army* army = listed(g_.world, a->id)) army->figure = figure;
}

std::int64_t GameWorld::random(std::int64_t low, std::int64_t high) {
    return events::event_random(g_.event_rng, low, high);
}

void GameWorld::set_army_target(std::uint8_t id, std::int32_t column, std::int32_t row) {
    if (Army* a = find_in(g_.world.armies, id)) {
        const map::TileMap& m = g_.world.tiles();
        map::Path p;
        if (m.inside(column, row) && m.cost(column, row))
            p = m.path_where(a->tile(m), {column, row}, 4000,
                             [&m](std::int32_t x, std::int32_t y) { return m.cost(x, y).has_value(); });
        a->post = {column, row};
        a->chasing = false;
        a->path.clear();
        for (const auto& [x, y] : p) a->path.push_back({x, y});
    } else if (Army* b = find_in(g_.world.inactive, id)) {
        b->post = {column, row};
    }
}

bool GameWorld::army_at(std::uint8_t id, std::int32_t column, std::int32_t row) {
    const Army* a = find_in(g_.world.armies, id);
    return a && a->tile(g_.world.tiles()) == map::Cell{column, row};
}

void GameWorld::teleport_player(std::int32_t column, std::int32_t row) {
    const map::TileMap& m = g_.world.tiles();
    // A cell is passable when the hero's step onto it would cost something:
    // the mixed land-and-sea cost while sailing, the land cost otherwise.
    const bool sailing = g_.travel_mode() == ships::TravelMode::Sailing;
    auto cost = [&](std::int32_t x, std::int32_t y) -> std::uint16_t {
        return sailing ? g_.world.mixed_cost(x, y) : m.cost(x, y).value_or(0);
    };
    std::optional<map::Cell> cell;
    if (cost(column, row) != 0) cell = map::Cell{column, row};
    for (std::int32_t ring = 1; ring <= 8 && !cell; ++ring)
        for (const map::Cell& c : g_.world.ring(column, row, ring))
            if (cost(c.first, c.second) != 0) {
                cell = c;
                break;
            }
    if (!cell) return;
    const auto [x, y] = m.center(cell->first, cell->second);
    g_.pos = {x, y};
    g_.path.clear();
    g_.goal.reset();
    g_.location.reset();
    g_.bridge_stood_on.reset();
    g_.step_base = ships::step_cost(cost(cell->first, cell->second), g_.speed_set, g_.archetype);
    g_.look_around();
}

}  // namespace rules::script
