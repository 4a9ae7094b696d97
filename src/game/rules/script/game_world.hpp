// The game as the map events see it: every event operation applied to one
// rules::playthrough::Game. Built for the length of one engine call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/rules/events/world.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::script {

class GameWorld final : public events::EventWorld {
public:
    explicit GameWorld(playthrough::Game& g) : g_(g) {}

    std::uint64_t now() override;
    std::uint8_t hero_archetype() override;
    std::int64_t hero_level() override;
    std::int64_t hero_hp() override;
    std::int64_t gold() override;
    std::int64_t mana() override;
    std::int64_t squad_count() override;
    std::int64_t army_strength() override;
    std::optional<std::pair<bool, std::uint8_t>> building_state(std::uint16_t building) override;
    void player_units(std::vector<events::UnitRecord>& out) override;
    std::vector<std::vector<events::UnitRecord>> faction_units(std::uint8_t faction) override;
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> player_items() override;
    std::vector<std::uint8_t> faction_worn_items(std::uint8_t faction) override;
    bool player_defeated(std::uint8_t army) override;
    bool army_beaten(std::uint8_t army) override;
    bool army_active(std::uint8_t army) override;
    bool army_inactive(std::uint8_t army) override;
    bool army_at_home(std::uint8_t army) override;
    std::optional<events::Place> place() override;
    std::optional<events::Place> point() override;
    void add_experience(std::int64_t amount) override;
    void add_gold(std::int64_t delta) override;
    void add_mana(std::int64_t delta) override;
    void add_unit(std::uint8_t unit, std::uint8_t named, bool from_army, std::uint8_t army) override;
    bool hero_alone() override;
    void arrange_joined(bool hero_was_alone) override;
    void remove_unit(std::size_t slot, bool to_front, bool to_army, std::uint8_t army) override;
    void give_item(std::uint8_t item) override;
    bool take_item(std::uint8_t item) override;
    void learn_spell(std::uint8_t spell) override;
    void apply_spell(std::uint8_t spell) override;
    void activate_army(std::uint8_t army) override;
    void deactivate_army(std::uint8_t army) override;
    void show_army(std::uint8_t army) override;
    void move_army_to_hero(std::uint8_t army) override;
    void light_lantern(std::uint16_t point) override;
    void shown_by(std::uint16_t event) override;
    void change_patrol(std::uint8_t army, std::int8_t delta) override;
    void set_hero_class(std::uint8_t unit) override;
    bool start_battle(std::uint8_t army) override;
    void delay_player(std::uint64_t minutes) override;
    void equip_unit(const events::EventTarget& t, std::size_t slot, std::uint32_t items) override;
    void replace_unit(const events::EventTarget& t, std::size_t slot, std::uint8_t unit) override;
    void set_army_speed(const events::EventTarget& t, std::int8_t code) override;
    void set_faction(const events::EventTarget& t, std::uint8_t faction) override;
    void set_relation(const events::EventTarget& t, std::uint8_t side, std::int8_t value) override;
    void set_spells(const events::EventTarget& t, bool one_unit, std::size_t slot,
                    const std::vector<std::uint8_t>& spells) override;
    void set_named_unit(const events::EventTarget& t, std::size_t slot, std::uint8_t named, std::uint8_t unit) override;
    void give_unit_xp(const events::EventTarget& t, bool one_unit, std::size_t slot, std::int64_t amount) override;
    bool build() override;
    bool has_spells(const events::EventTarget& t, bool one_unit, std::size_t slot,
                    const std::vector<std::uint8_t>& spells) override;
    void forget_spell(std::uint8_t spell) override;
    void set_army_model(const events::EventTarget& t, std::uint8_t figure) override;
    std::int64_t random(std::int64_t low, std::int64_t high) override;
    void set_army_target(std::uint8_t army, std::int32_t column, std::int32_t row) override;
    bool army_at(std::uint8_t army, std::int32_t column, std::int32_t row) override;
    void teleport_player(std::int32_t column, std::int32_t row) override;

private:
    playthrough::Game& g_;
};

// Whether a unit of this strength is weak beside the others: four times it
// below the sum of the two middle values of the list.
inline bool is_weak(std::int64_t s, const std::vector<std::int64_t>& list) {
    if (list.empty()) return false;
    std::vector<std::int64_t> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const std::int64_t m = sorted[n / 2] + sorted[(n - 1) / 2];
    return 4 * s < m;
}

}  // namespace rules::script
