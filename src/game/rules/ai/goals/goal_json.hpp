// The JSON form of an army goal: {"GoTo": [x, y]}, {"Follow": "Hero"}, ...
#pragma once

#include "core/record/record.hpp"
#include "game/rules/ai/goals/goal.hpp"

namespace rules::ai::goals {

template <class = void>
const auto& describe(record::Of<HeroTarget>) {
    static const auto d = record::fields<HeroTarget>("Hero");
    return d;
}
template <class = void>
const auto& describe(record::Of<ArmyTarget>) {
    static const auto d = record::fields<ArmyTarget>("Army", record::field("id", &ArmyTarget::id)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<GoalTarget>) {
    static const auto d = record::variant_names<GoalTarget>("GoalTarget", {"Hero", "Army"});
    return d;
}
template <class = void>
const auto& describe(record::Of<GoTo>) {
    static const auto d = record::fields<GoTo>("GoTo", record::field("cell", &GoTo::cell)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<GoToBuilding>) {
    static const auto d =
        record::fields<GoToBuilding>("GoToBuilding", record::field("id", &GoToBuilding::id)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Follow>) {
    static const auto d = record::fields<Follow>("Follow", record::field("target", &Follow::target)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Patrol>) {
    static const auto d = record::fields<Patrol>("Patrol", record::field("points", &Patrol::points)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Attack>) {
    static const auto d = record::fields<Attack>("Attack", record::field("target", &Attack::target)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Goal>) {
    static const auto d = record::variant_names<Goal>("Goal", {"GoTo", "GoToBuilding", "Follow", "Patrol", "Attack"});
    return d;
}
template <class = void>
const auto& describe(record::Of<ArmyGoal>) {
    using record::field;
    static const auto d = record::fields<ArmyGoal>("ArmyGoal", field("goal", &ArmyGoal::goal),
                                                   field("leg", &ArmyGoal::leg).or_default(),
                                                   field("done", &ArmyGoal::done).or_default());
    return d;
}

}  // namespace rules::ai::goals
