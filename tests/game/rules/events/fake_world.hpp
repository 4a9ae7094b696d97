// An event world of plain values that writes down every change an event
// makes, for the interpreter's own tests; and an event builder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/qm/qmm/event.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/events/world.hpp"

namespace rules::events::test {

struct FakeWorld : EventWorld {
    std::uint64_t minute = 1000;
    std::uint8_t archetype = 1;
    std::int64_t level = 0, hp = 10, gold_v = 0, mana_v = 0, strength = 0;
    std::vector<UnitRecord> squad{{1, 10, 0, false}};
    std::map<std::uint8_t, std::vector<std::vector<UnitRecord>>> factions;
    std::vector<std::uint8_t> pack, worn;
    std::map<std::uint8_t, std::vector<std::uint8_t>> faction_worn;
    std::map<std::uint16_t, std::pair<bool, std::uint8_t>> buildings;
    std::set<std::uint8_t> defeated, beaten, active, inactive, away;
    std::optional<Place> where, point_at;
    bool build_flag = false;
    std::uint32_t rng = 1;
    std::set<std::uint8_t> spells_on;
    std::set<std::array<std::int32_t, 3>> armies_at;  // (army, column, row)
    std::vector<std::string> calls;

    void note(std::string s) { calls.push_back(std::move(s)); }
    static std::string n(std::int64_t v) { return std::to_string(v); }

    std::uint64_t now() override { return minute; }
    std::uint8_t hero_archetype() override { return archetype; }
    std::int64_t hero_level() override { return level; }
    std::int64_t hero_hp() override { return hp; }
    std::int64_t gold() override { return gold_v; }
    std::int64_t mana() override { return mana_v; }
    std::int64_t squad_count() override { return static_cast<std::int64_t>(squad.size()); }
    std::int64_t army_strength() override { return strength; }
    std::optional<std::pair<bool, std::uint8_t>> building_state(std::uint16_t b) override {
        auto it = buildings.find(b);
        if (it == buildings.end()) return std::nullopt;
        return it->second;
    }
    void player_units(std::vector<UnitRecord>& out) override { out = squad; }
    std::vector<std::vector<UnitRecord>> faction_units(std::uint8_t f) override { return factions[f]; }
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> player_items() override { return {pack, worn}; }
    std::vector<std::uint8_t> faction_worn_items(std::uint8_t f) override { return faction_worn[f]; }
    bool player_defeated(std::uint8_t a) override { return defeated.contains(a); }
    bool army_beaten(std::uint8_t a) override { return beaten.contains(a) || defeated.contains(a); }
    bool army_active(std::uint8_t a) override { return active.contains(a); }
    bool army_inactive(std::uint8_t a) override { return inactive.contains(a); }
    bool army_at_home(std::uint8_t a) override { return !away.contains(a); }
    std::optional<Place> place() override { return where; }
    std::optional<Place> point() override { return point_at; }
    void add_experience(std::int64_t v) override { note("xp " + n(v)); }
    void add_gold(std::int64_t d) override {
        gold_v = std::clamp<std::int64_t>(gold_v + d, 0, 2147483647);
        note("gold " + n(d));
    }
    void add_mana(std::int64_t d) override { note("mana " + n(d)); }
    void add_unit(std::uint8_t u, std::uint8_t named, bool, std::uint8_t) override {
        squad.push_back({u, 1, named, true});
        note("add_unit " + n(u));
    }
    bool hero_alone() override { return squad.size() == 1; }
    void arrange_joined(bool) override {}
    void remove_unit(std::size_t slot, bool, bool, std::uint8_t) override {
        if (slot == 0 || slot >= squad.size()) return;
        squad.erase(squad.begin() + static_cast<std::ptrdiff_t>(slot));
        note("remove_unit " + n(static_cast<std::int64_t>(slot)));
    }
    void give_item(std::uint8_t i) override {
        pack.push_back(i);
        note("give_item " + n(i));
    }
    bool take_item(std::uint8_t i) override {
        note("take_item " + n(i));
        auto it = std::find(pack.begin(), pack.end(), i);
        if (it == pack.end()) return false;
        pack.erase(it);
        return true;
    }
    void learn_spell(std::uint8_t s) override { note("learn_spell " + n(s)); }
    void apply_spell(std::uint8_t s) override { note("apply_spell " + n(s)); }
    void activate_army(std::uint8_t a) override { note("activate " + n(a)); }
    void deactivate_army(std::uint8_t a) override { note("deactivate " + n(a)); }
    void show_army(std::uint8_t a) override { note("show_army " + n(a)); }
    void move_army_to_hero(std::uint8_t a) override { note("move_to_hero " + n(a)); }
    void light_lantern(std::uint16_t p) override { note("lantern " + n(p)); }
    void shown_by(std::uint16_t e) override { note("shown_by " + n(e)); }
    void change_patrol(std::uint8_t a, std::int8_t d) override { note("patrol " + n(a) + " " + n(d)); }
    void set_hero_class(std::uint8_t u) override { note("hero_class " + n(u)); }
    bool start_battle(std::uint8_t a) override {
        note("battle " + n(a));
        return true;
    }
    void delay_player(std::uint64_t m) override {
        minute += m;
        note("delay " + n(static_cast<std::int64_t>(m)));
    }
    void equip_unit(const EventTarget&, std::size_t slot, std::uint32_t items) override {
        note("equip " + n(static_cast<std::int64_t>(slot)) + " " + n(items));
    }
    void replace_unit(const EventTarget&, std::size_t slot, std::uint8_t u) override {
        note("replace " + n(static_cast<std::int64_t>(slot)) + " " + n(u));
    }
    void set_army_speed(const EventTarget&, std::int8_t c) override { note("speed " + n(c)); }
    void set_faction(const EventTarget&, std::uint8_t f) override { note("faction " + n(f)); }
    void set_relation(const EventTarget&, std::uint8_t s, std::int8_t v) override {
        note("relation " + n(s) + " " + n(v));
    }
    void set_spells(const EventTarget&, bool, std::size_t, const std::vector<std::uint8_t>&) override {
        note("set_spells");
    }
    void set_named_unit(const EventTarget&, std::size_t slot, std::uint8_t named, std::uint8_t unit) override {
        note("named " + n(static_cast<std::int64_t>(slot)) + " " + n(named) + " " + n(unit));
    }
    void give_unit_xp(const EventTarget&, bool, std::size_t, std::int64_t a) override { note("unit_xp " + n(a)); }
    bool build() override { return build_flag; }
    bool has_spells(const EventTarget&, bool, std::size_t, const std::vector<std::uint8_t>& s) override {
        return std::all_of(s.begin(), s.end(), [&](std::uint8_t x) { return spells_on.contains(x); });
    }
    void forget_spell(std::uint8_t s) override { note("forget " + n(s)); }
    void set_army_model(const EventTarget&, std::uint8_t f) override { note("model " + n(f)); }
    std::int64_t random(std::int64_t lo, std::int64_t hi) override { return event_random(rng, lo, hi); }
    void set_army_target(std::uint8_t a, std::int32_t c, std::int32_t r) override {
        note("target " + n(a) + " " + n(c) + " " + n(r));
    }
    bool army_at(std::uint8_t a, std::int32_t c, std::int32_t r) override { return armies_at.contains({a, c, r}); }
    void teleport_player(std::int32_t c, std::int32_t r) override { note("teleport " + n(c) + " " + n(r)); }
};

// A global event open from minute 0, with an optional message.
inline qm::qmm::Event global(std::string message = "") {
    qm::qmm::Event e;
    e.kind = 1;
    e.message = std::move(message);
    return e;
}

// An engine of the events with no places.
inline EventEngine engine_of(std::vector<qm::qmm::Event> events, std::uint16_t victory = 0, std::uint16_t defeat = 0) {
    for (auto& e : events) e = e.for_play();
    return EventEngine::from_parts(std::move(events), {}, victory, defeat);
}

inline std::uint16_t s16(std::int16_t v) { return static_cast<std::uint16_t>(v); }

}  // namespace rules::events::test
