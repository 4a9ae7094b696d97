// A differential test's input: the steps of a play-through as a player
// gives them, read from a JSON-lines action list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"

namespace difftest {

// The start state a new game carries over, as one map of a campaign hands
// on to the next.
struct Carry {
    std::optional<int32_t> gold;
    std::optional<int32_t> mana;
    std::optional<int32_t> hero_level;               // counted from 0
    std::vector<std::pair<int32_t, int32_t>> units;  // unit type, level from 0
    std::vector<uint8_t> named;
    std::vector<int32_t> pack;
    std::vector<int32_t> book;
    std::vector<std::string> flags;
    bool reveal = false;
    bool operator==(const Carry&) const = default;
};

namespace act {
// `package`: a package folder or .mvpack whose map `map` (empty: its first) is played.
struct NewGame {
    std::string map;
    uint8_t hero = 0;
    std::optional<Carry> carry;
    std::optional<std::string> package;
    bool operator==(const NewGame&) const = default;
};
struct ClickMap {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ClickMap&) const = default;
};
struct Wait {
    uint32_t hours = 0;
    bool operator==(const Wait&) const = default;
};
struct Key {
    std::string key;
    bool operator==(const Key&) const = default;
};
struct Answer {
    bool yes = false;
    bool operator==(const Answer&) const = default;
};
struct Ok {
    bool operator==(const Ok&) const = default;
};
struct BattleAuto {
    bool operator==(const BattleAuto&) const = default;
};
struct BattleAct {
    uint8_t side = 0;
    int32_t row = 0;
    int32_t col = 0;
    bool operator==(const BattleAct&) const = default;
};
struct BattlePass {
    bool operator==(const BattlePass&) const = default;
};
struct Snapshot {
    bool operator==(const Snapshot&) const = default;
};
struct Buy {
    uint64_t slot = 0;
    bool operator==(const Buy&) const = default;
};
struct Sell {
    uint64_t slot = 0;
    bool operator==(const Sell&) const = default;
};
struct Hire {
    uint64_t slot = 0;
    bool operator==(const Hire&) const = default;
};
struct Heal {
    uint64_t unit = 0;
    bool operator==(const Heal&) const = default;
};
struct Resurrect {
    uint64_t unit = 0;
    bool operator==(const Resurrect&) const = default;
};
struct Learn {
    uint64_t slot = 0;
    bool operator==(const Learn&) const = default;
};
struct Take {
    uint64_t slot = 0;
    bool operator==(const Take&) const = default;
};
struct Cast {
    uint64_t slot = 0;
    std::optional<int32_t> army;
    bool operator==(const Cast&) const = default;
};
struct Equip {
    uint64_t slot = 0;
    uint64_t unit = 0;
    bool operator==(const Equip&) const = default;
};
}  // namespace act

using Action = std::variant<act::NewGame, act::ClickMap, act::Wait, act::Key, act::Answer, act::Ok, act::BattleAuto,
                            act::BattleAct, act::BattlePass, act::Snapshot, act::Buy, act::Sell, act::Hire, act::Heal,
                            act::Resurrect, act::Learn, act::Take, act::Cast, act::Equip>;

// Why a line is not an action: the reader's message and the column (from 1,
// in bytes of the line) where it stopped.
struct LineError {
    std::string message;
    size_t column = 0;
    // "missing field `y` at line 1 column 22"
    std::string text() const;
};

base::Result<Action, LineError> read_action_line(std::string_view line);

// The whole list, in file order. With a map, a new game on it (hero text
// "1" when none) is put in front as step 0.
base::Result<std::vector<Action>, std::string> read_action_list(const std::string& path,
                                                                const std::optional<std::string>& map,
                                                                const std::optional<std::string>& hero);

}  // namespace difftest
