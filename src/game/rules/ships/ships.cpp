// Renting a ship, the ship bookkeeping of every hero step and the hero's
// route costs while he may sail.
#include "game/rules/ships/ships.hpp"

#include <algorithm>
#include <limits>

#include "core/diag/panic.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/world/world.hpp"

namespace rules::ships {

namespace {

uint16_t land_cost(const map::TileMap& m, int32_t column, int32_t row) { return m.cost(column, row).value_or(0); }

uint16_t sailing_cost(const world::World& w, bool sailing, int32_t column, int32_t row) {
    return sailing ? w.mixed_cost(column, row) : land_cost(w.tiles(), column, row);
}

}  // namespace

uint32_t step_cost(uint16_t terrain, std::optional<uint32_t> speed_set, uint8_t archetype) {
    const uint32_t pace = speed_set ? *speed_set : (archetype == 3 ? 4 : 5);
    // A pace read from a save may be anything: the cost saturates.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{terrain} * pace, std::numeric_limits<uint32_t>::max()));
}

}  // namespace rules::ships

namespace rules::playthrough {

namespace {

using world::LocationKind;

// Terrain codes 0 to 2 and 16 up are water; so is everything off the map.
bool water_at(const map::TileMap& m, int32_t column, int32_t row) {
    return map::is_sea_code(m.surface_code(column, row));
}

bool of_kind(const world::World& w, std::optional<uint64_t> i, LocationKind k) {
    return i && *i < w.locations.size() && w.locations[*i].kind == k;
}

bool is_bridge(const world::World& w, uint32_t i) {
    return i < w.locations.size() && world::is_bridge(w.locations[i].kind);
}

// The hero changes element: the sea flag follows, and the armies on his new
// element plan afresh.
void element_changed(Game& g, bool at_sea) {
    if (g.script) g.script->set_engine_flag("Sea", at_sea);
    if (at_sea) {
        if (g.script) g.script->set_engine_flag("EnterShipyard", false);
        g.ship_yard.reset();
    }
    for (world::Army& a : g.world.armies)
        if ((a.ship != 0) == at_sea) {
            a.budget = 0.0f;
            a.mind.countdown = 0;
        }
}

}  // namespace

int32_t Game::ship_price() const {
    // A game without its content yet prices as the default options do.
    static const int32_t DEFAULT_COST = qm::data::GlobalOptions{}.ship_cost;
    return std::max(content ? content->options.ship_cost : DEFAULT_COST, 0);
}

std::optional<map::Cell> Game::parked_ship() const {
    if (!ship || ship->aboard) return std::nullopt;
    return map::Cell{ship->tile[0], ship->tile[1]};
}

ships::Rent Game::rent_ship() {
    auto recorded = recording::actions::scope(*this, recording::actions::RentShip{});
    if (!of_kind(world, location, LocationKind::Shipyard)) return ships::Rent::NotAtShipyard;
    const int32_t price = ship_price();
    if (gold < price) return ships::Rent::TooLittleGold;
    gold -= price;
    ship.reset();
    if (script) script->set_engine_flag("EnterShipyard", false);
    ship_yard.reset();
    ship_bought = true;
    return ships::Rent::Rented;
}

void Game::move_to_cell(int32_t from_column, int32_t from_row, int32_t to_column, int32_t to_row) {
    bridge_stood_on.reset();
    const map::TileMap& m = world.tiles();
    std::optional<uint32_t> from, to;
    if (!world.cell_locations.empty()) {
        from = world.location_covering(from_column, from_row);
        to = world.location_covering(to_column, to_row);
    }

    // Within one shipyard a ship just rented counts as boarded already.
    const bool within_yard = to && from == to && of_kind(world, to, LocationKind::Shipyard);
    const bool sea_mode = aboard() || (within_yard && ship_bought);
    step_base = ships::step_cost(ships::sailing_cost(world, sea_mode, to_column, to_row), speed_set, archetype);
    bool at_sea = sea_mode;

    if (!to) {
        at_sea = water_at(m, to_column, to_row);
        location.reset();
        if (script) script->set_engine_flag("EnterShipyard", false);
    } else if (is_bridge(world, *to)) {
        location.reset();
    } else {
        if (from) location = to;
        if (from != to && ship_yard == to && script) script->set_engine_flag("EnterShipyard", true);
        // Coming ashore from the water at a shipyard remembers the yard.
        if (water_at(m, from_column, from_row))
            ship_yard = of_kind(world, to, LocationKind::Shipyard) ? to : std::nullopt;
    }

    if (at_sea != aboard()) element_changed(*this, at_sea);

    if (at_sea) ship = ships::Ship{{to_column, to_row}, true};
    else if (!parked_ship()) ship.reset();
    ship_bought = false;
    left_ship = false;
}

void Game::land_ship(int32_t from_column, int32_t from_row) {
    if (!aboard()) return;
    // The route ends with the step ashore.
    if (!path.empty()) path.resize(1);
    // A ship brought back to a shipyard stays there: the hero has none.
    const auto yard = world.cell_locations.empty() ? std::nullopt : world.location_covering(from_column, from_row);
    if (of_kind(world, yard, LocationKind::Shipyard)) ship.reset();
    else ship = ships::Ship{{from_column, from_row}, false};
    element_changed(*this, false);
}

ships::TravelMode Game::travel_mode() const {
    if (left_ship) return ships::TravelMode::LeftShip;
    return aboard() ? ships::TravelMode::Sailing : ships::TravelMode::Land;
}

}  // namespace rules::playthrough
