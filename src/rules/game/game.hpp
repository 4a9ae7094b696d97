// Stand-in for rules::game: the fields below, the item actions (rules/items/actions.cpp) and the ship operations (rules/ships/ships.cpp) are real; `minutes` is a placeholder for the clock record, and the other save-body fields, the save form and the day cycle are missing.
// The root of one play-through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "rules/content/content.hpp"
#include "rules/events/engine.hpp"
#include "rules/fog/fog.hpp"
#include "rules/items/actions.hpp"
#include "rules/items/inventory.hpp"
#include "rules/ships/ships.hpp"
#include "rules/units/unit.hpp"
#include "rules/world/world.hpp"

namespace rules::game {

class Game {
public:
    std::vector<units::Unit> squad;  // index 0 is the hero
    items::Inventory pack;
    std::optional<uint32_t> held_item;
    world::World world;
    std::shared_ptr<const content::Content> content;
    double minutes = 0.0;  // the game clock
    int32_t gold = 0;
    std::optional<uint32_t> location;         // the location the hero is at
    std::optional<uint32_t> bridge_stood_on;  // the bridge location he stands on
    fog::Fog fog;
    std::optional<events::EventEngine> script;  // the map events, when the map has any
    uint8_t archetype = 0;                      // 3 the ranger, who walks at pace 4
    std::optional<ships::Ship> ship;
    bool ship_bought = false;              // rented, not yet boarded: until the next step
    std::optional<uint32_t> ship_yard;     // the shipyard where the hero last came ashore
    std::optional<uint32_t> speed_set;     // a pace set by a map event, in place of the class's
    // Never saved: the cost of the step just begun, in place of the terrain
    // part of the step's time.
    std::optional<uint32_t> step_base;

    // Item actions; each is recorded once as a player action.
    items::PackPress press_pack(size_t index);
    items::WornPress press_worn(size_t member, size_t cell);
    bool drop_held();
    items::GiveOutcome give_held(size_t member);
    // What give_held would refuse with; records nothing.
    std::optional<items::EquipError> held_refusal(size_t member) const;
    // Drinks the potion in a pack cell; the cell empties on success.
    base::Result<int32_t, items::EquipError> drink(size_t pack_cell);

    // Ships.
    // The rental price: the content's ship cost, never below 0.
    int32_t ship_price() const;
    // The ship's cell while it lies parked (the hero not aboard).
    std::optional<map::Cell> parked_ship() const;
    bool aboard() const { return ship && ship->aboard; }
    // The shipyard service, recorded as a player action.
    ships::Rent rent_ship();
    // The step rule, run as the hero begins a step from one cell to the
    // next (or onto the cell he stands on): location, bridge, ship state,
    // the step's cost and the story flags of sailing.
    void move_to_cell(int32_t from_column, int32_t from_row, int32_t to_column, int32_t to_row);
    // The hero's route costs for the flood: the step cost (the destination,
    // when given, costs 1), the gate over the planner's per-cell factor
    // (which must cover the map) and the cost of a travel-time estimate.
    // They hold pointers into the game: use them while it stands still.
    ships::RouteCost route_cost(std::optional<map::Cell> destination) const;
    ships::RouteGate route_gate(const std::vector<uint8_t>& factor) const;
    ships::RouteGate route_gate(std::vector<uint8_t>&&) const = delete;  // it would dangle
    ships::RouteEstimate route_estimate() const;
};

}  // namespace rules::game
