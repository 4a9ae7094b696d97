// The console's state saved in the game under "cheats".
#pragma once

#include <cstdint>

#include "core/record/record.hpp"

namespace rules::cheats {

struct CheatState {
    bool used = false;  // any cheat command run in this play-through
    bool god = false;
    std::uint32_t speed = 0;
    bool noclip = false;
    bool peace = false;
    bool routes = false;
    bool operator==(const CheatState&) const = default;
};

template <class = void>
const auto& describe(record::Of<CheatState>) {
    using record::field;
    using C = CheatState;
    static const auto d = record::fields<C>("CheatState", field("used", &C::used), field("god", &C::god),
                                            field("speed", &C::speed), field("noclip", &C::noclip).or_default(),
                                            field("peace", &C::peace).or_default(),
                                            field("routes", &C::routes).or_default());
    return d;
}

}  // namespace rules::cheats
