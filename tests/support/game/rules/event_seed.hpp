// The map-event draws of the next game start from a chosen seed, through the
// playback a replay would give (a new game otherwise seeds them from the
// clock); nullopt takes the playback off again.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "game/rules/recording/hook.hpp"

namespace morvek_test {

inline void seed_events(std::optional<uint32_t> seed) {
    if (!seed) return rules::recording::hook::install_playback(std::nullopt);
    rules::recording::hook::Playback p;
    p.starts.emplace_back(*seed, rules::recording::stream::Patch{});
    rules::recording::hook::install_playback(std::move(p));
}

}  // namespace morvek_test
