// The JSON forms of the AI profile and mind; every key may be missing.
#pragma once

#include "record/record.hpp"
#include "rules/ai/profile.hpp"

namespace rules::ai {

inline const auto& describe(record::Of<AiProfile>) {
    using record::field;
    using P = AiProfile;
    static const auto d = record::fields<P>("AiProfile",
        field("enabled", &P::enabled).or_default(), field("style", &P::style).or_default(),
        field("model", &P::model).or_default(), field("aggression", &P::aggression).or_default(),
        field("relations", &P::relations).or_default(), field("respawn_days", &P::respawn_days).or_default(),
        field("respawn_all", &P::respawn_all).or_default(), field("extra_income", &P::extra_income).or_default(),
        field("garrison_level", &P::garrison_level).or_default(),
        field("exp_correction", &P::exp_correction).or_default(),
        field("exp_like_player", &P::exp_like_player).or_default(),
        field("hire_bonus_exp", &P::hire_bonus_exp).or_default(), field("no_money", &P::no_money).or_default(),
        field("ignored", &P::ignored).or_default(), field("player_only", &P::player_only).or_default(),
        field("no_random", &P::no_random).or_default(), field("no_talk", &P::no_talk).or_default(),
        field("no_buildings", &P::no_buildings).or_default());
    return d;
}

inline const auto& describe(record::Of<AiMind>) {
    using record::field;
    using M = AiMind;
    static const auto d = record::fields<M>("AiMind",
        field("busy_until", &M::busy_until).or_default(), field("pace", &M::pace).or_default(),
        field("goal", &M::goal), field("standing", &M::standing), field("wage_bill", &M::wage_bill).or_default(),
        field("village_avg", &M::village_avg).or_default(), field("village_today", &M::village_today).or_default(),
        field("countdown", &M::countdown).or_default(), field("clean", &M::clean).or_default());
    return d;
}

}  // namespace rules::ai
