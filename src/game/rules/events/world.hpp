// The operations through which map events read and change the game. The
// interpreter knows nothing else of the game, so it runs against any world.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "game/rules/events/engine.hpp"

namespace rules::events {

// What an extended operation acts on.
struct TargetPlayer {
    bool operator==(const TargetPlayer&) const = default;
};
struct TargetArmy {
    std::uint8_t id = 0;
    bool operator==(const TargetArmy&) const = default;
};
struct TargetBuilding {
    std::uint16_t id = 0;
    bool operator==(const TargetBuilding&) const = default;
};
using EventTarget = std::variant<TargetPlayer, TargetArmy, TargetBuilding>;

// A record's target value: 0 the player, 1 to 255 an army, negative a
// building; none for 256 and above.
inline std::optional<EventTarget> target_of(std::int16_t v) {
    if (v == 0) return TargetPlayer{};
    if (v > 0 && v <= 255) return TargetArmy{static_cast<std::uint8_t>(v)};
    if (v < 0) return TargetBuilding{static_cast<std::uint16_t>(-static_cast<std::int32_t>(v))};
    return std::nullopt;
}

// One unit as unit conditions and results see it.
struct UnitRecord {
    std::uint32_t unit = 0;
    std::uint32_t alive = 0;  // non-zero while it counts as present
    std::uint8_t named = 0;
    bool from_event = false;
    bool operator==(const UnitRecord&) const = default;
};

class EventWorld {
public:
    virtual ~EventWorld() = default;

    virtual std::uint64_t now() = 0;
    virtual std::uint8_t hero_archetype() = 0;
    virtual std::int64_t hero_level() = 0;
    virtual std::int64_t hero_hp() = 0;
    virtual std::int64_t gold() = 0;
    virtual std::int64_t mana() = 0;
    virtual std::int64_t squad_count() = 0;
    virtual std::int64_t army_strength() = 0;
    // (owned by the player, faction), none for an unknown building.
    virtual std::optional<std::pair<bool, std::uint8_t>> building_state(std::uint16_t building) = 0;
    // The squad, into a list the caller keeps (emptied first).
    virtual void player_units(std::vector<UnitRecord>& out) = 0;
    virtual std::vector<std::vector<UnitRecord>> faction_units(std::uint8_t faction) = 0;
    // The pack's items, then the worn ones.
    virtual std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> player_items() = 0;
    virtual std::vector<std::uint8_t> faction_worn_items(std::uint8_t faction) = 0;
    virtual bool player_defeated(std::uint8_t army) = 0;
    virtual bool army_beaten(std::uint8_t army) = 0;
    virtual bool army_active(std::uint8_t army) = 0;
    virtual bool army_inactive(std::uint8_t army) = 0;
    virtual bool army_at_home(std::uint8_t army) = 0;
    virtual std::optional<Place> place() = 0;
    virtual std::optional<Place> point() = 0;
    virtual void add_experience(std::int64_t amount) = 0;
    virtual void add_gold(std::int64_t delta) = 0;
    virtual void add_mana(std::int64_t delta) = 0;
    virtual void add_unit(std::uint8_t unit, std::uint8_t named, bool from_army, std::uint8_t army) = 0;
    virtual bool hero_alone() = 0;
    virtual void arrange_joined(bool hero_was_alone) = 0;
    virtual void remove_unit(std::size_t slot, bool to_front, bool to_army, std::uint8_t army) = 0;
    virtual void give_item(std::uint8_t item) = 0;
    virtual bool take_item(std::uint8_t item) = 0;
    virtual void learn_spell(std::uint8_t spell) = 0;
    virtual void apply_spell(std::uint8_t spell) = 0;
    virtual void activate_army(std::uint8_t army) = 0;
    virtual void deactivate_army(std::uint8_t army) = 0;
    virtual void show_army(std::uint8_t army) = 0;
    virtual void move_army_to_hero(std::uint8_t army) = 0;
    virtual void light_lantern(std::uint16_t point) = 0;
    virtual void shown_by(std::uint16_t event) = 0;
    virtual void change_patrol(std::uint8_t army, std::int8_t delta) = 0;
    virtual void set_hero_class(std::uint8_t unit) = 0;
    virtual bool start_battle(std::uint8_t army) = 0;
    virtual void delay_player(std::uint64_t minutes) = 0;
    virtual void equip_unit(const EventTarget& t, std::size_t slot, std::uint32_t items) = 0;
    virtual void replace_unit(const EventTarget& t, std::size_t slot, std::uint8_t unit) = 0;
    virtual void set_army_speed(const EventTarget& t, std::int8_t code) = 0;
    virtual void set_faction(const EventTarget& t, std::uint8_t faction) = 0;
    virtual void set_relation(const EventTarget& t, std::uint8_t side, std::int8_t value) = 0;
    virtual void set_spells(const EventTarget& t, bool one_unit, std::size_t slot,
                            const std::vector<std::uint8_t>& spells) = 0;
    virtual void set_named_unit(const EventTarget& t, std::size_t slot, std::uint8_t named, std::uint8_t unit) = 0;
    virtual void give_unit_xp(const EventTarget& t, bool one_unit, std::size_t slot, std::int64_t amount) = 0;
    virtual bool build() = 0;
    virtual bool has_spells(const EventTarget& t, bool one_unit, std::size_t slot,
                            const std::vector<std::uint8_t>& spells) = 0;
    virtual void forget_spell(std::uint8_t spell) = 0;
    virtual void set_army_model(const EventTarget& t, std::uint8_t figure) = 0;
    virtual std::int64_t random(std::int64_t low, std::int64_t high) = 0;
    virtual void set_army_target(std::uint8_t army, std::int32_t column, std::int32_t row) = 0;
    virtual bool army_at(std::uint8_t army, std::int32_t column, std::int32_t row) = 0;
    virtual void teleport_player(std::int32_t column, std::int32_t row) = 0;
};

// The event generator: state × 23,479,589 + 328,221,219 with rejection
// sampling; a full 32-bit span gives low without drawing.
std::int64_t event_random(std::uint32_t& state, std::int64_t low, std::int64_t high);

}  // namespace rules::events
