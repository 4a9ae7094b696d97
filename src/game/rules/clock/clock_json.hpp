// The JSON form of the game clock: {"minutes": m}, or [m].
#pragma once

#include "core/record/record.hpp"
#include "game/rules/clock/clock.hpp"

namespace rules::clock {

template <class = void>
const auto& describe(record::Of<Clock>) {
    static const auto d = record::fields<Clock>("Clock", record::field("minutes", &Clock::minutes));
    return d;
}

}  // namespace rules::clock
