// Stand-in for rules::recording::snapshot: the hashing mode slot, the settings record and the state hashes over the body are real; the body's "rules" and "timing" parts hold only the rule settings and the slice counters.
#pragma once

#include <cstdint>
#include <string>

#include "local/local.hpp"

namespace rules::game {
class Game;
}

namespace rules::recording::snapshot {

// The mode the game writers consult: 3 at rest, 1 while state_hash writes,
// 2 while recorded_state_hash writes.
inline constexpr uint8_t AT_REST = 3;
inline constinit local::Local<uint8_t> HASHING{[] { return AT_REST; }};

inline uint8_t hashing() { return HASHING.slot(); }

// The snapshot body {"version", "game", "rules", "timing"}; modes 1 and 2
// set the slot for the write and put it back at rest.
std::string body_json(const game::Game& g, uint8_t mode);
// 64-bit FNV-1a of the body written in mode 1 (2 for the recorded hash).
uint64_t state_hash(const game::Game& g);
uint64_t recorded_state_hash(const game::Game& g);

uint64_t fnv1a(const std::string& bytes);

}  // namespace rules::recording::snapshot
