// The JSON forms of the AI profile and mind. A profile needs all its keys
// but three; every key of a mind may be missing.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/ai/goals/goal_json.hpp"
#include "game/rules/ai/profile.hpp"

namespace rules::ai {

template <class = void>
const auto& describe(record::Of<Style>) {
    static const auto d = record::enum_names<Style>("Style", {"Feudal", "Rogue", "Peasant"});
    return d;
}

template <class = void>
const auto& describe(record::Of<AiProfile>) {
    using record::field;
    using P = AiProfile;
    static const auto d = record::fields<P>(
        "AiProfile", field("enabled", &P::enabled), field("style", &P::style), field("model", &P::model),
        field("aggression", &P::aggression), field("relations", &P::relations), field("respawn_days", &P::respawn_days),
        field("respawn_all", &P::respawn_all), field("extra_income", &P::extra_income),
        field("garrison_level", &P::garrison_level).or_value(-1), field("exp_correction", &P::exp_correction),
        field("exp_like_player", &P::exp_like_player).or_default(),
        field("hire_bonus_exp", &P::hire_bonus_exp).or_default(), field("no_money", &P::no_money),
        field("ignored", &P::ignored), field("player_only", &P::player_only), field("no_random", &P::no_random),
        field("no_talk", &P::no_talk), field("no_buildings", &P::no_buildings));
    return d;
}

inline constexpr auto pace_unset = [](uint32_t v) { return v == 0; };

template <class = void>
const auto& describe(record::Of<AiMind>) {
    using record::field;
    using M = AiMind;
    static const auto d = record::fields<M>(
        "AiMind", field("countdown", &M::countdown).or_default(), field("idle", &M::idle).or_default(),
        field("wander", &M::wander).or_default(), field("just_respawned", &M::just_respawned).or_default(),
        field("walked", &M::walked).or_default(), field("no_path", &M::no_path).or_default(),
        field("free_step", &M::free_step).or_default(), field("facing_none", &M::facing_none).or_default(),
        field("stand_facing", &M::stand_facing), field("strength_bd", &M::strength_bd).or_default(),
        field("wage_bill", &M::wage_bill).or_default(), field("busy_until", &M::busy_until).or_default(),
        field("next_noon", &M::next_noon).or_default(), field("income", &M::income).or_default(),
        field("village_avg", &M::village_avg).or_default(), field("village_today", &M::village_today).or_default(),
        field("standing", &M::standing), field("defence", &M::defence).or_default(),
        field("scores", &M::scores).or_default(), field("clean", &M::clean).or_default(),
        field("talk", &M::talk).or_default(), field("buildings", &M::buildings).or_default(),
        field("goal", &M::goal).skip_if(record::when_none), field("pace", &M::pace).or_default().skip_if(pace_unset));
    return d;
}

}  // namespace rules::ai
