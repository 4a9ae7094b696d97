// Stand-in for rules::battle: PatchGlobals with its JSON form and the per-thread PATCH slot are real; no battle rule reads them yet.
// The per-thread battle patch globals that carry over from battle to battle.
#pragma once

#include <array>
#include <cstdint>

#include "local/local.hpp"
#include "record/record.hpp"

namespace rules::battle {

struct PatchGlobals {
    uint64_t hunger_counter = 0;
    uint64_t hunger_seen = 0;
    uint64_t screen_living = 0;
    std::array<uint64_t, 2> side_blocks{};
    bool operator==(const PatchGlobals&) const = default;
};

inline const auto& describe(record::Of<PatchGlobals>) {
    using record::field;
    using P = PatchGlobals;
    static const auto d = record::fields<P>("PatchGlobals", field("hunger_counter", &P::hunger_counter),
                                            field("hunger_seen", &P::hunger_seen),
                                            field("screen_living", &P::screen_living),
                                            field("side_blocks", &P::side_blocks));
    return d;
}

inline constinit local::Local<PatchGlobals> PATCH{[] { return PatchGlobals{}; }};

}  // namespace rules::battle
