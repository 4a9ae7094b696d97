// The result of one battle; also read back from telemetry's run file.
#pragma once

#include <cstdint>

#include "core/record/record.hpp"

namespace wire::analytics {

enum class Side : std::uint8_t { Player, Foe, Draw, None };

struct BattleOutcome {
    Side winner = Side::None;
    std::uint32_t turns = 0;
    std::uint32_t player_losses = 0;
    std::uint32_t foe_losses = 0;
    bool operator==(const BattleOutcome&) const = default;
};

inline const auto& describe(record::Of<Side>) {
    static const auto d = record::enum_names<Side>("Side", {"player", "foe", "draw", "none"});
    return d;
}
inline const auto& describe(record::Of<BattleOutcome>) {
    using record::field;
    using B = BattleOutcome;
    static const auto d = record::fields<B>("BattleOutcome", field("winner", &B::winner), field("turns", &B::turns),
                                            field("player_losses", &B::player_losses),
                                            field("foe_losses", &B::foe_losses));
    return d;
}

}  // namespace wire::analytics
