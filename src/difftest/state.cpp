#include "difftest/state.hpp"

namespace difftest {

namespace {

record::Value value_of(int32_t v) { return record::Value(v); }
record::Value value_of(const HeroUnit& u);
record::Value value_of(const ArmyUnit& u);
record::Value value_of(const ArmyState& a);
record::Value value_of(const BuildingState& b);
record::Value value_of(const BattleUnit& u);

template <class T>
record::Value list(const std::vector<T>& xs) {
    record::Array out;
    out.reserve(xs.size());
    for (const T& x : xs) out.push_back(value_of(x));
    return out;
}

record::Value value_of(const HeroUnit& u) {
    record::Object o;
    o["type"] = u.type;
    o["level"] = u.level;
    o["hp"] = u.hp;
    o["xp"] = u.xp;
    o["items"] = list(u.items);
    return o;
}

record::Value value_of(const ArmyUnit& u) {
    record::Object o;
    o["type"] = u.type;
    o["level"] = u.level;
    o["hp"] = u.hp;
    return o;
}

record::Value value_of(const ArmyState& a) {
    record::Object o;
    o["id"] = a.id;
    o["alive"] = a.alive;
    if (a.x) o["x"] = *a.x;
    if (a.y) o["y"] = *a.y;
    if (a.active) o["active"] = *a.active;
    if (a.gold) o["gold"] = *a.gold;
    if (a.units) o["units"] = list(*a.units);
    return o;
}

record::Value value_of(const BuildingState& b) {
    record::Object o;
    o["id"] = b.id;
    o["owner"] = b.owner;
    o["gold"] = b.gold;
    o["mana"] = b.mana;
    o["goods"] = list(b.goods);
    return o;
}

record::Value value_of(const BattleUnit& u) {
    record::Object o;
    o["type"] = u.type;
    o["row"] = u.row;
    o["col"] = u.col;
    o["hp"] = u.hp;
    o["actions"] = u.actions;
    return o;
}

record::Value value_of(const BattleState& b) {
    record::Object o;
    o["turn"] = b.turn;
    record::Array sides;
    sides.push_back(list(b.sides[0]));
    sides.push_back(list(b.sides[1]));
    o["sides"] = std::move(sides);
    if (b.actor) {
        record::Array actor;
        for (int32_t v : *b.actor) actor.emplace_back(v);
        o["actor"] = std::move(actor);
    }
    return o;
}

}  // namespace

record::Value to_value(const State& s) {
    const HeroState& h = s.hero;
    record::Object hero;
    hero["x"] = h.x;
    hero["y"] = h.y;
    hero["gold"] = h.gold;
    hero["mana"] = h.mana;
    hero["units"] = list(h.units);
    hero["pack"] = list(h.pack);
    hero["book"] = list(h.book);
    record::Object o;
    o["step"] = s.step;
    o["map"] = s.map;
    o["clock"] = s.clock;
    o["rng"] = s.rng;
    o["hero"] = std::move(hero);
    o["armies"] = list(s.armies);
    o["buildings"] = list(s.buildings);
    o["events_done"] = list(s.events_done);
    if (s.battle) o["battle"] = value_of(*s.battle);
    return o;
}

}  // namespace difftest
