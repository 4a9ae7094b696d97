// The JSON form of the battle globals, kept under "patch" by replays and
// snapshots.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/battle/patch.hpp"

namespace rules::battle {

template <class = void>
const auto& describe(record::Of<PatchGlobals>) {
    using record::field;
    static const auto d = record::fields<PatchGlobals>(
        "PatchGlobals", field("hunger_counter", &PatchGlobals::hunger_counter),
        field("hunger_seen", &PatchGlobals::hunger_seen), field("screen_living", &PatchGlobals::screen_living),
        field("side_blocks", &PatchGlobals::side_blocks));
    return d;
}

}  // namespace rules::battle
