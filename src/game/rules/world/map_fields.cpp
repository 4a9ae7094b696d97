#include "game/rules/world/map_fields.hpp"

#include "game/rules/world/map_bytes.hpp"

namespace rules::world {

namespace {

using map_bytes::get;
using map_bytes::set;
namespace ab = map_bytes::army;
namespace bb = map_bytes::building;

}  // namespace

MapArmyFields fields_of(const qm::qmm::Army& a) {
    MapArmyFields f;
    f.gold = static_cast<int16_t>(get(a, ab::GOLD));
    f.speed = static_cast<int8_t>(get(a, ab::SPEED));
    f.ship = static_cast<uint8_t>(get(a, ab::SHIP));
    f.leader_level = static_cast<uint8_t>(get(a, ab::LEADER_LEVEL));
    f.named = static_cast<uint8_t>(get(a, ab::NAMED));
    f.behaviour = static_cast<uint8_t>(get(a, ab::BEHAVIOUR));
    f.patrols = get(a, ab::PATROLS) != 0;
    f.patrol_radius = static_cast<uint8_t>(get(a, ab::PATROL_RADIUS));
    f.inactive = get(a, ab::INACTIVE) != 0;
    return f;
}

void set_fields(qm::qmm::Army& a, const MapArmyFields& f) {
    set(a, ab::GOLD, f.gold);
    set(a, ab::SPEED, f.speed);
    set(a, ab::SHIP, f.ship);
    set(a, ab::LEADER_LEVEL, f.leader_level);
    set(a, ab::NAMED, f.named);
    set(a, ab::BEHAVIOUR, f.behaviour);
    set(a, ab::PATROLS, f.patrols);
    set(a, ab::PATROL_RADIUS, f.patrol_radius);
    set(a, ab::INACTIVE, f.inactive);
}

MapBuildingFields fields_of(const qm::qmm::Building& b) {
    MapBuildingFields f;
    f.gold_income = static_cast<uint16_t>(get(b, bb::GOLD_INCOME));
    f.gold_max = static_cast<uint16_t>(get(b, bb::GOLD_MAX));
    f.mana_income = static_cast<uint8_t>(get(b, bb::MANA_INCOME));
    f.mana_max = static_cast<uint8_t>(get(b, bb::MANA_MAX));
    f.extra_defence = static_cast<uint8_t>(get(b, bb::EXTRA_DEFENCE));
    f.has_barracks = get(b, bb::HAS_BARRACKS) != 0;
    f.all_types = get(b, bb::ALL_TYPES) != 0;
    for (size_t k = 0; k < 3; ++k) f.starts_for_class[k] = get(b, bb::STARTS_FOR[k]) != 0;
    return f;
}

void set_fields(qm::qmm::Building& b, const MapBuildingFields& f) {
    set(b, bb::GOLD_INCOME, f.gold_income);
    set(b, bb::GOLD_MAX, f.gold_max);
    set(b, bb::MANA_INCOME, f.mana_income);
    set(b, bb::MANA_MAX, f.mana_max);
    set(b, bb::EXTRA_DEFENCE, f.extra_defence);
    set(b, bb::HAS_BARRACKS, f.has_barracks);
    set(b, bb::ALL_TYPES, f.all_types);
    for (size_t k = 0; k < 3; ++k) set(b, bb::STARTS_FOR[k], f.starts_for_class[k]);
}

}  // namespace rules::world
