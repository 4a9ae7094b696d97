// The battle counters that live on a thread from battle to battle; replays
// store them and whoever simulates a battle saves and restores them.
#pragma once

#include <array>
#include <cstdint>

#include "core/local/local.hpp"

namespace rules::battle {

struct PatchGlobals {
    std::array<uint64_t, 2> side_blocks{};
    uint64_t hunger_counter = 0;
    uint64_t hunger_seen = 0;
    uint64_t screen_living = 0;
    bool operator==(const PatchGlobals&) const = default;
};

inline constinit local::Local<PatchGlobals> PATCH{[] { return PatchGlobals(); }};

inline PatchGlobals patch_globals() { return PATCH.slot(); }
inline void set_patch_globals(const PatchGlobals& p) { PATCH.slot() = p; }

}  // namespace rules::battle
