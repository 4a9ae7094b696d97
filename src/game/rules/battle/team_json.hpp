// The JSON form of a battle side: "Player" or "Enemy".
#pragma once

#include "core/record/record.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

template <class = void>
const auto& describe(record::Of<Team>) {
    static const auto d = record::enum_names<Team>("Team", {"Player", "Enemy"});
    return d;
}

}  // namespace rules::battle
