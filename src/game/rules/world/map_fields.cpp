#include "game/rules/world/map_fields.hpp"

#include <cstring>

namespace rules::world {

namespace {

// Byte places in the 89-byte army record.
constexpr size_t ARMY_GOLD = 6, ARMY_SPEED = 8, ARMY_SHIP = 13, ARMY_LEADER_LEVEL = 27, ARMY_NAMED = 58,
                 ARMY_BEHAVIOUR = 59, ARMY_PATROLS = 60, ARMY_RADIUS = 61, ARMY_INACTIVE = 63;
// Byte places in the 358-byte building record.
constexpr size_t B_GOLD_INCOME = 282, B_BARRACKS = 284, B_ALL_TYPES = 285, B_DEFENCE = 291, B_GOLD_MAX = 296,
                 B_MANA_INCOME = 298, B_MANA_MAX = 299, B_STARTS = 300;

template <class R>
std::array<uint8_t, R::SIZE> raw(const R& r) {
    std::array<uint8_t, R::SIZE> b{};
    r.write(std::span<uint8_t, R::SIZE>(b));
    return b;
}

template <class R>
void put_back(R& r, const std::array<uint8_t, R::SIZE>& b) {
    R fresh = R::read(std::span<const uint8_t, R::SIZE>(b));
    fresh.name = r.name;
    fresh.description = r.description;
    if constexpr (requires { r.leader_name; }) fresh.leader_name = r.leader_name;
    if constexpr (requires { r.owner_name; }) fresh.owner_name = r.owner_name;
    r = std::move(fresh);
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

MapArmyFields fields_of(const qm::qmm::Army& a) {
    auto b = raw(a);
    MapArmyFields f;
    f.gold = static_cast<int16_t>(u16(&b[ARMY_GOLD]));
    f.speed = static_cast<int8_t>(b[ARMY_SPEED]);
    f.ship = b[ARMY_SHIP];
    f.leader_level = b[ARMY_LEADER_LEVEL];
    f.named = b[ARMY_NAMED];
    f.behaviour = b[ARMY_BEHAVIOUR];
    f.patrols = b[ARMY_PATROLS] != 0;
    f.patrol_radius = b[ARMY_RADIUS];
    f.inactive = b[ARMY_INACTIVE] != 0;
    return f;
}

void set_fields(qm::qmm::Army& a, const MapArmyFields& f) {
    auto b = raw(a);
    put16(&b[ARMY_GOLD], static_cast<uint16_t>(f.gold));
    b[ARMY_SPEED] = static_cast<uint8_t>(f.speed);
    b[ARMY_SHIP] = f.ship;
    b[ARMY_LEADER_LEVEL] = f.leader_level;
    b[ARMY_NAMED] = f.named;
    b[ARMY_BEHAVIOUR] = f.behaviour;
    b[ARMY_PATROLS] = f.patrols;
    b[ARMY_RADIUS] = f.patrol_radius;
    b[ARMY_INACTIVE] = f.inactive;
    put_back(a, b);
}

MapBuildingFields fields_of(const qm::qmm::Building& bl) {
    auto b = raw(bl);
    MapBuildingFields f;
    f.gold_income = u16(&b[B_GOLD_INCOME]);
    f.gold_max = u16(&b[B_GOLD_MAX]);
    f.mana_income = b[B_MANA_INCOME];
    f.mana_max = b[B_MANA_MAX];
    f.extra_defence = b[B_DEFENCE];
    f.has_barracks = b[B_BARRACKS] != 0;
    f.all_types = b[B_ALL_TYPES] != 0;
    for (size_t k = 0; k < 3; ++k) f.starts_for_class[k] = b[B_STARTS + k] != 0;
    return f;
}

void set_fields(qm::qmm::Building& bl, const MapBuildingFields& f) {
    auto b = raw(bl);
    put16(&b[B_GOLD_INCOME], f.gold_income);
    put16(&b[B_GOLD_MAX], f.gold_max);
    b[B_MANA_INCOME] = f.mana_income;
    b[B_MANA_MAX] = f.mana_max;
    b[B_DEFENCE] = f.extra_defence;
    b[B_BARRACKS] = f.has_barracks;
    b[B_ALL_TYPES] = f.all_types;
    for (size_t k = 0; k < 3; ++k) b[B_STARTS + k] = f.starts_for_class[k];
    put_back(bl, b);
}

}  // namespace rules::world
