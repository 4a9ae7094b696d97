// The world AI's counters over a play-through and its news items, with their JSON forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/record/record.hpp"

namespace rules::ai {

struct AiStats {
    std::uint32_t battles = 0;
    std::uint32_t captures = 0;
    std::uint32_t respawns = 0;
    std::uint32_t hired = 0;
    std::uint32_t bought = 0;
    std::uint32_t paths = 0;
    bool operator==(const AiStats&) const = default;
};

// One AI battle with a winner, as the world map shows it; the game keeps
// the latest 64.
struct AiBattleNotice {
    bool winner_garrison = false;
    std::string winner;
    bool loser_garrison = false;
    std::string loser;
    std::array<std::int32_t, 2> cell{};  // [column, row]
    double at = 0.0;                     // game minute
    bool operator==(const AiBattleNotice&) const = default;
};
inline constexpr std::size_t NOTICES_KEPT = 64;

struct AiNews {
    std::string text;
    std::array<std::int32_t, 2> tile{};  // [column, row]
    std::uint64_t at = 0;                // game minute
    bool operator==(const AiNews&) const = default;
};

template <class = void>
const auto& describe(record::Of<AiStats>) {
    using record::field;
    using S = AiStats;
    static const auto d = record::fields<S>(
        "AiStats", field("battles", &S::battles).or_default(), field("captures", &S::captures).or_default(),
        field("respawns", &S::respawns).or_default(), field("hired", &S::hired).or_default(),
        field("bought", &S::bought).or_default(), field("paths", &S::paths).or_default());
    return d;
}
template <class = void>
const auto& describe(record::Of<AiNews>) {
    using record::field;
    static const auto d = record::fields<AiNews>("AiNews", field("text", &AiNews::text), field("tile", &AiNews::tile),
                                                 field("at", &AiNews::at));
    return d;
}

}  // namespace rules::ai
