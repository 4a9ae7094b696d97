// Recorded inputs with their place in play, and the action-entries block
// that carries a list of them in a replay file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/numbers.hpp"

namespace rules::recording::stream {

// The game's (stretch, ask) counters when the input happened.
struct Stamp {
    uint64_t stretch = 0;
    uint32_t ask = 0;
    bool operator==(const Stamp&) const = default;
};

// The battle patch globals cut to 32 bits; p[2] is the key (0 in a game
// start, the battle number in a battle patch).
struct Patch {
    std::array<uint32_t, 6> p{};
    bool operator==(const Patch&) const = default;
};

// A move of the "Maximum" battle AI: form 0 or 3 carry nothing, form 1 a
// value and a byte (first), form 2 two bytes.
struct Decision {
    uint8_t form = 0;
    uint32_t value = 0;
    uint8_t first = 0;
    uint8_t second = 0;
    bool operator==(const Decision&) const = default;
};

struct GameStart {
    bool restored = false;
    uint32_t seed = 0;
    Patch patch;
    bool operator==(const GameStart&) const = default;
};
struct MusicPick {
    uint8_t track = 0;
    bool operator==(const MusicPick&) const = default;
};
struct MaxDecision {
    uint32_t battle = 0;
    uint32_t index = 0;
    Decision decision;
    bool operator==(const MaxDecision&) const = default;
};
struct BattlePatch {
    Patch patch;
    bool operator==(const BattlePatch&) const = default;
};
struct StateHash {
    uint64_t hash = 0;
    bool operator==(const StateHash&) const = default;
};

using Input = std::variant<GameStart, MusicPick, MaxDecision, BattlePatch, StateHash, actions::PlayerAction>;

struct Entry {
    Input input;
    Stamp stamp;
    bool operator==(const Entry&) const = default;
};

// Reads p3, p4, p5, p0, p1 and sets p2 to the key.
base::Result<Patch, std::string> get_patch(Reader& r, uint32_t key);

std::string encode(const std::vector<Entry>& entries);
void encode_into(std::string& out, const std::vector<Entry>& entries);
base::Result<std::vector<Entry>, std::string> decode(std::string_view bytes);

}  // namespace rules::recording::stream
