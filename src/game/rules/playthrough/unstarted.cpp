// A game made from a map before its start, the automatic seating of squad
// members, and the troop conversions over troop_unit_stats.
#include <algorithm>
#include <limits>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

namespace {

constexpr uint32_t CLASS_SPEED[3] = {5, 5, 4};

int32_t saturated(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The idle grid of the map's objects: (width + 8) x (height + 2) cells.
std::vector<uint16_t> idle_grid(const qm::qmm::Scenario& s) {
    const int64_t w = std::max<int64_t>(int64_t{s.header.width} + 8, 0);
    const int64_t h = std::max<int64_t>(int64_t{s.header.height} + 2, 0);
    if (w * h > std::numeric_limits<int32_t>::max()) diag::panic("an idle grid of more than 2^31 cells");
    std::vector<uint16_t> g(static_cast<size_t>(w * h), 0);
    for (const qm::qmm::MapObject& o : s.objects) {
        if (o.object_class >= 1 && o.object_class <= 8) continue;
        const uint64_t i = static_cast<uint64_t>(w) * o.y + o.x;
        if (i < g.size()) g[i] = static_cast<uint16_t>(o.object_class * 256 + o.sprite);
    }
    return g;
}

void seat(const content::Content& c, std::vector<units::Unit>& members) {
    std::vector<std::pair<size_t, units::Unit>> indexed;
    for (size_t i = 0; i < members.size(); ++i) indexed.emplace_back(i, members[i]);
    for (const auto& [i, slot] : arranged(c, indexed, 0)) {
        if (i >= members.size()) diag::panic("an arranged index beyond the squad");
        members[i].slot = slot;
    }
}

}  // namespace

void take_start_locations(world::World& w, const std::vector<uint32_t>& owned) {
    for (uint32_t index : owned) {
        // The list comes from the map file: a bad index is the map's fault.
        if (index >= w.locations.size()) {
            diag::log("Map start: owned location " + std::to_string(index) + " is beyond the " +
                      std::to_string(w.locations.size()) + " locations; skipped.");
            continue;
        }
        world::Location& l = w.locations[index];
        l.owner = world::PlayerOwner{};
        l.faction = 1;
        l.attitude = static_cast<int8_t>(w.relations[0][0]);
        l.relations = w.relations[0];
    }
}

int32_t castle_income(const world::World& w) {
    int64_t income = 0;
    for (const world::Location& l : w.locations)
        if (std::holds_alternative<world::PlayerOwner>(l.owner) &&
            (l.kind == world::LocationKind::Castle || l.kind == world::LocationKind::Fort))
            income += l.gold_income;
    return saturated(income);
}

units::Unit troop_unit_stats(const content::Content& c, const world::Troop& t) {
    units::Unit u;
    u.def = t.unit;
    // A map may hold a troop of level 0: it fights as level 1.
    u.level = std::max<decltype(u.level)>(t.level, 1);
    u.xp = t.xp;
    u.slot = t.slot;
    u.unpaid = t.unpaid;
    u.last_paid = t.last_paid;
    u.wage_kind = t.kind;
    u.died_at = t.died_at;
    u.items = t.worn;
    u.named = t.named;
    u.personal = t.personal;
    u.spells = t.spells;
    u.drain = t.drain;
    u.carry = t.carry;
    // A living troop keeps at least one hit point, however hurt it was noted.
    u.hp = t.died_at || !c.try_unit(t.unit) ? 0 : std::max(u.max_hp(c) - t.hurt, 1);
    return u;
}

std::vector<units::Unit> start_troops_to_members(const content::Content& c, const std::vector<world::Troop>& troops) {
    return troops_to_members(c, troops);
}

std::vector<units::Unit> troops_to_members(const content::Content& c, const std::vector<world::Troop>& troops) {
    std::vector<units::Unit> out;
    out.reserve(troops.size());
    for (const world::Troop& t : troops) out.push_back(troop_unit_stats(c, t));
    return out;
}

std::vector<int32_t> troops_to_hp(const content::Content& c, const std::vector<world::Troop>& troops) {
    std::vector<int32_t> out;
    out.reserve(troops.size());
    for (const world::Troop& t : troops) out.push_back(troop_unit_stats(c, t).hp);
    return out;
}

std::vector<std::pair<size_t, formation::Slot>> arranged(const content::Content& c,
                                                         const std::vector<std::pair<size_t, units::Unit>>& members,
                                                         int32_t building_defence) {
    if (members.empty()) return {};
    // The battle only borrows the content for the arrangement.
    std::shared_ptr<const content::Content> borrowed(&c, [](const content::Content*) {});
    battle::Battle b = battle::Battle::create(borrowed, members, {}, false);
    b.building_defence[0] = building_defence;
    b.auto_arrange(0);
    std::vector<std::pair<size_t, formation::Slot>> out;
    for (const battle::Fighter& f : b.fighters)
        if (f.origin) out.emplace_back(*f.origin, f.slot);
    return out;
}

void arrange_troops(const content::Content& c, std::vector<world::Troop>& troops, int32_t building_defence) {
    std::vector<std::pair<size_t, units::Unit>> indexed;
    for (size_t i = 0; i < troops.size(); ++i)
        if (!troops[i].died_at) indexed.emplace_back(i, troop_unit_stats(c, troops[i]));
    for (const auto& [i, slot] : arranged(c, indexed, building_defence))
        if (i < troops.size()) troops[i].slot = slot;
}

Game Game::unstarted(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s, uint8_t hero_class) {
    const content::Content& c = *content;
    world::World world = world::World::from_scenario(s, c);
    world::HeroStart start = world.hero_start(s, c, hero_class);

    take_start_locations(world, start.owned);

    const uint32_t def = static_cast<uint8_t>(hero_class + 1);
    units::Unit hero;
    hero.def = def;
    hero.level = 1;
    hero.hp = std::max(c.unit(def).hits, 1);
    hero.slot = start.hero_slot;
    hero.wage_kind = content::WageKind::Recruit;
    hero.heal_full(c);

    std::vector<units::Unit> squad{hero};
    for (units::Unit& u : start_troops_to_members(c, start.troops)) squad.push_back(std::move(u));

    const auto [column, row] = start.start_cell;
    const auto x = static_cast<int32_t>(column), y = static_cast<int32_t>(row);
    Game g = with_world(content, std::move(world), std::move(squad), x, y);
    g.journal.name_chapter(g.world.name);
    g.chronicle.start(g.world.name, g.now());

    seat(c, g.squad);
    for (world::Army& a : g.world.armies) arrange_troops(c, a.troops, 0);
    for (world::Army& a : g.world.inactive) arrange_troops(c, a.troops, 0);
    for (ai::Respawn& r : g.world.respawns) arrange_troops(c, r.army.troops, 0);
    for (world::Location& l : g.world.locations) arrange_troops(c, l.garrison, 0);
    for (world::Location& l : g.world.locations) {
        std::vector<std::pair<size_t, units::Unit>> indexed;
        for (size_t i = 0; i < l.stationed.size(); ++i) indexed.emplace_back(i, l.stationed[i].unit);
        for (const auto& [i, slot] : arranged(c, indexed, 0))
            if (i < l.stationed.size()) l.stationed[i].unit.slot = slot;
    }
    g.archetype = static_cast<uint8_t>(def);

    const map::TileMap& m = g.world.tiles();
    const uint32_t speed = g.speed_set ? *g.speed_set : (hero_class < 3 ? CLASS_SPEED[hero_class] : 5);
    const uint16_t cost = m.cost(x, y).value_or(0);
    g.next_step_cost = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{speed} * cost, UINT32_MAX));
    if (m.inside(x, y) && m.index(x, y) < g.world.navigable.size() && g.world.navigable[m.index(x, y)] == 1)
        g.ship = ships::Ship{{x, y}, true};

    g.fog = fog::for_scenario(m, &s, true);
    g.look_around();

    g.gold = start.gold;
    g.mana = start.mana;
    g.pack = items::Inventory();
    for (uint32_t item : start.items) g.pack.add(item);
    g.spells = start.spells;
    g.hero_figure = static_cast<uint8_t>(def);

    g.script.reset();
    g.script = events::EventEngine::create(s);

    const std::vector<int32_t> offsets = rng::Rng::map_load_idle_offsets(s.header.width, idle_grid(s), s.armies.size());
    g.ai_init(0);
    auto give_offset = [&](world::Army& a) {
        if (a.id >= 1 && size_t{a.id} - 1 < offsets.size()) a.idle_offset = offsets[a.id - 1];
    };
    for (world::Army& a : g.world.armies) give_offset(a);
    for (world::Army& a : g.world.inactive) give_offset(a);
    for (ai::Respawn& r : g.world.respawns) give_offset(r.army);

    g.stored_income = castle_income(g.world);

    std::optional<uint64_t> building = g.location;
    if (!building) {
        const auto [tc, tr] = g.tile();
        auto it = g.world.cell_locations.find(world::cell_key(tc, tr));
        if (it != g.world.cell_locations.end()) building = it->second;
    }
    g.hero_strength_bd = 0;
    if (building && *building < g.world.locations.size()) {
        const world::Location& l = g.world.locations[*building];
        if (std::holds_alternative<world::PlayerOwner>(l.owner)) g.hero_strength_bd = std::max(l.garrison_defence, 0);
    }
    return g;
}

}  // namespace rules::playthrough
