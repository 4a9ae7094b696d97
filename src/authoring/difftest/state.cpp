#include "authoring/difftest/state.hpp"

#include "core/record/record.hpp"

namespace difftest {

// Fields in name order: the trace's lines are compared as text.
const auto& describe(record::Of<HeroUnit>) {
    using record::field;
    static const auto d = record::fields<HeroUnit>("HeroUnit", field("hp", &HeroUnit::hp),
                                                   field("items", &HeroUnit::items), field("level", &HeroUnit::level),
                                                   field("type", &HeroUnit::type), field("xp", &HeroUnit::xp));
    return d;
}

const auto& describe(record::Of<HeroState>) {
    using record::field;
    static const auto d = record::fields<HeroState>("HeroState", field("book", &HeroState::book),
                                                    field("gold", &HeroState::gold), field("mana", &HeroState::mana),
                                                    field("pack", &HeroState::pack), field("units", &HeroState::units),
                                                    field("x", &HeroState::x), field("y", &HeroState::y));
    return d;
}

const auto& describe(record::Of<ArmyUnit>) {
    using record::field;
    static const auto d = record::fields<ArmyUnit>("ArmyUnit", field("hp", &ArmyUnit::hp),
                                                   field("level", &ArmyUnit::level), field("type", &ArmyUnit::type));
    return d;
}

const auto& describe(record::Of<ArmyState>) {
    using record::field;
    using record::when_none;
    static const auto d = record::fields<ArmyState>(
        "ArmyState", field("active", &ArmyState::active).or_default().skip_if(when_none),
        field("alive", &ArmyState::alive), field("gold", &ArmyState::gold).or_default().skip_if(when_none),
        field("id", &ArmyState::id), field("units", &ArmyState::units).or_default().skip_if(when_none),
        field("x", &ArmyState::x).or_default().skip_if(when_none),
        field("y", &ArmyState::y).or_default().skip_if(when_none));
    return d;
}

const auto& describe(record::Of<BuildingState>) {
    using record::field;
    static const auto d = record::fields<BuildingState>(
        "BuildingState", field("gold", &BuildingState::gold), field("goods", &BuildingState::goods),
        field("id", &BuildingState::id), field("mana", &BuildingState::mana), field("owner", &BuildingState::owner));
    return d;
}

const auto& describe(record::Of<BattleUnit>) {
    using record::field;
    static const auto d = record::fields<BattleUnit>("BattleUnit", field("actions", &BattleUnit::actions),
                                                     field("col", &BattleUnit::col), field("hp", &BattleUnit::hp),
                                                     field("row", &BattleUnit::row), field("type", &BattleUnit::type));
    return d;
}

const auto& describe(record::Of<BattleState>) {
    using record::field;
    static const auto d = record::fields<BattleState>(
        "BattleState", field("actor", &BattleState::actor).or_default().skip_if(record::when_none),
        field("sides", &BattleState::sides), field("turn", &BattleState::turn));
    return d;
}

const auto& describe(record::Of<State>) {
    using record::field;
    static const auto d = record::fields<State>(
        "State", field("armies", &State::armies),
        field("battle", &State::battle).or_default().skip_if(record::when_none), field("buildings", &State::buildings),
        field("clock", &State::clock), field("events_done", &State::events_done), field("hero", &State::hero),
        field("map", &State::map), field("rng", &State::rng), field("step", &State::step));
    return d;
}

record::Value to_value(const State& s) { return record::to_value(s); }

}  // namespace difftest
