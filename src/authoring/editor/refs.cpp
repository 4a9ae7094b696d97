#include "authoring/editor/refs.hpp"

#include <algorithm>
#include <span>

#include "authoring/editor/events.hpp"
#include "authoring/editor/records.hpp"
#include "game/rules/world/map_fields.hpp"

namespace editor::refs {

namespace {

using qm::qmm::Event;
using qm::qmm::Scenario;

template <class T, size_t N>
void repair_all(std::array<T, N>& refs, uint32_t d) {
    for (T& r : refs) r = repaired(r, d);
}

enum class Gone : uint8_t { Army, Building, Named };

// An event in opcode mode keeps its three arguments in the experience, gold
// and mana changes; those naming an army, a building (as −b) or a named
// character follow the removal too.
void repair_arguments(Event& e, Gone gone, uint32_t d) {
    const auto op = events::opcode_of(e);
    if (!op) return;
    const auto info = events::opcode_info(*op);
    uint16_t* const values[3] = {&e.results.experience, &e.results.gold, &e.results.mana};
    for (size_t k = 0; k < 3; ++k) {
        const int32_t v = int16_t(*values[k]);
        int32_t out = v;
        switch (info->params[k].kind) {
            case events::ParamKind::ArmyOrBuilding:
                if (gone == Gone::Army && v > 0) out = repaired(v, d);
                if (gone == Gone::Building && v < 0) out = -repaired(-v, d);
                break;
            case events::ParamKind::Army:
                if (gone == Gone::Army && v > 0) out = repaired(v, d);
                break;
            case events::ParamKind::NamedCharacter:
                if (gone == Gone::Named && v > 0) out = repaired(v, d);
                break;
            default: break;
        }
        *values[k] = uint16_t(int16_t(out));
    }
}

// Removes every used slot equal to d, then lowers the used slots above it.
void repair_list(std::span<uint16_t> slots, uint8_t& count, uint16_t d) {
    for (size_t i = std::min<size_t>(count, slots.size()); i-- > 0;)
        if (slots[i] == d) (void)records::remove_event(slots, count, i);
    for (size_t i = 0; i < std::min<size_t>(count, slots.size()); ++i)
        if (slots[i] > d) --slots[i];
}

// The event-editing opcodes (1 to 5) name their target event relative to
// their own number; a removal between the two moves one of them.
int16_t shifted(int16_t s, uint32_t e, uint32_t d, uint32_t count) {
    if (s == 0) return s;
    const int64_t t = int64_t(e) + s;
    if (t < 1 || t > int64_t(count) || t == int64_t(d)) return s;
    int32_t out = s;
    if (e < d && d < t) --out;
    else if (t < d && d < e) ++out;
    return int16_t(std::clamp(out, -32768, 32767));
}

}  // namespace

bool remove_building(Scenario& s, uint16_t d) {
    if (d == 0 || d > s.buildings.size()) return false;
    s.buildings.erase(s.buildings.begin() + (d - 1));
    for (auto& a : s.armies) a.home_building = repaired(a.home_building, d);
    for (auto& b : s.buildings) b.linked_building = repaired(b.linked_building, d);
    for (auto& c : s.header.hero_classes) c.start_building = repaired(c.start_building, d);
    for (auto& e : s.events) {
        repair_all(e.conditions.buildings, d);
        repair_arguments(e, Gone::Building, d);
    }
    return true;
}

bool remove_army(Scenario& s, uint8_t d) {
    if (d == 0 || d > s.armies.size()) return false;
    s.armies.erase(s.armies.begin() + (d - 1));
    for (size_t i = 0; i < s.armies.size(); ++i) s.armies[i].id = uint8_t(i + 1);
    for (auto& b : s.buildings) {
        // 0 and 255 name no army; the owner of a removed army is neutral.
        if (b.owner == 0 || b.owner == qm::qmm::Building::NO_OWNER) continue;
        if (b.owner == d) b.owner = qm::qmm::Building::NO_OWNER;
        else if (b.owner > d) --b.owner;
    }
    for (auto& e : s.events) {
        auto& c = e.conditions;
        repair_all(c.defeated_armies, d);
        repair_all(c.beaten_armies, d);
        c.army_inactive = repaired(c.army_inactive, d);
        c.meet_army = repaired(c.meet_army, d);
        c.army_active = repaired(c.army_active, d);
        c.army_at_home = repaired(c.army_at_home, d);
        auto& r = e.results;
        repair_all(r.activate_armies, d);
        r.deactivate_army = repaired(r.deactivate_army, d);
        r.removed_units_to_army = repaired(r.removed_units_to_army, d);
        r.units_from_army = repaired(r.units_from_army, d);
        r.show_army = repaired(r.show_army, d);
        r.start_battle_with = repaired(r.start_battle_with, d);
        // In opcode mode the patrol army byte is no army.
        if (!events::opcode_of(e)) r.patrol_army = repaired(r.patrol_army, d);
        repair_arguments(e, Gone::Army, d);
    }
    return true;
}

bool remove_point(Scenario& s, uint8_t d) {
    if (d == 0 || d > s.points.size()) return false;
    s.points.erase(s.points.begin() + (d - 1));
    for (size_t i = 0; i < s.points.size(); ++i) s.points[i].id = uint8_t(i + 1);
    for (auto& e : s.events) repair_all(e.results.light_lanterns, d);
    return true;
}

bool remove_named_character(Scenario& s, uint8_t d) {
    const size_t n = s.named_characters.size();
    if (d == 0 || d > n) return false;
    // A character's own byte goes with it; the header's bytes past the
    // list move down behind the shorter list.
    s.named_characters.erase(s.named_characters.begin() + (d - 1));
    auto& bytes = s.header.character_units;
    if (n - 1 < bytes.size()) {
        for (size_t i = n - 1; i + 1 < bytes.size(); ++i) bytes[i] = bytes[i + 1];
        bytes.back() = 0;
    }
    for (auto& a : s.armies) {
        auto f = rules::world::fields_of(a);
        const uint8_t named = repaired(f.named, d);
        if (named == f.named) continue;
        f.named = named;
        rules::world::set_fields(a, f);
    }
    for (auto& e : s.events) {
        repair_all(e.conditions.units_named, d);
        repair_all(e.results.units_add_named, d);
        repair_all(e.results.units_remove_named, d);
        repair_arguments(e, Gone::Named, d);
    }
    return true;
}

bool remove_event(Scenario& s, uint16_t d) {
    const uint32_t count = uint32_t(s.events.size());
    if (d == 0 || d > count) return false;
    for (uint32_t n = 1; n <= count; ++n) {
        if (n == d) continue;
        Event& e = s.events[n - 1];
        const auto op = events::opcode_of(e);
        if (!op || *op > 5) continue;
        e.results.experience = uint16_t(shifted(int16_t(e.results.experience), n, d, count));
        if (e.conditions.squad_count >= 1 && e.conditions.squad_count <= 5)
            e.conditions.gold = uint16_t(shifted(int16_t(e.conditions.gold), n, d, count));
    }
    s.events.erase(s.events.begin() + (d - 1));
    for (auto& e : s.events) {
        auto& c = e.conditions;
        repair_all(c.happened_yes, d);
        repair_all(c.not_happened, d);
        repair_all(c.happened_no, d);
        auto& r = e.results;
        r.relative_event = repaired(r.relative_event, d);
        r.completes_quest = repaired(r.completes_quest, d);
        r.chained_event = repaired(r.chained_event, d);
    }
    for (auto& b : s.buildings) repair_list(b.local_events, b.local_event_count, d);
    for (auto& p : s.points) repair_list(p.events, p.event_count, d);
    s.header.victory_event = repaired(s.header.victory_event, d);
    s.header.defeat_event = repaired(s.header.defeat_event, d);
    return true;
}

}  // namespace editor::refs
