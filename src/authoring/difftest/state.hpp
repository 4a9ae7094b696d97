// The trace record of one step: a compact, comparable summary of the
// play-through that a trace of the source game gives as well.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record/value.hpp"

namespace difftest {

struct HeroUnit {
    int32_t type = 0;
    int32_t level = 0;  // from 0
    int32_t hp = 0;
    int32_t xp = 0;
    std::vector<int32_t> items;  // 0 for an empty cell
    bool operator==(const HeroUnit&) const = default;
};

struct HeroState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t gold = 0;
    int32_t mana = 0;
    std::vector<HeroUnit> units;
    std::vector<int32_t> pack;
    std::vector<int32_t> book;
    bool operator==(const HeroState&) const = default;
};

struct ArmyUnit {
    int32_t type = 0;
    int32_t level = 0;
    int32_t hp = 0;
    bool operator==(const ArmyUnit&) const = default;
};

struct ArmyState {
    int32_t id = 0;
    std::optional<int32_t> x;
    std::optional<int32_t> y;
    std::optional<bool> active;
    bool alive = false;
    std::optional<int32_t> gold;
    std::optional<std::vector<ArmyUnit>> units;
    bool operator==(const ArmyState&) const = default;
};

struct BuildingState {
    int32_t id = 0;
    int32_t owner = 255;
    int32_t gold = 0;
    int32_t mana = 0;
    std::vector<int32_t> goods;
    bool operator==(const BuildingState&) const = default;
};

struct BattleUnit {
    int32_t type = 0;
    int32_t row = 0;  // from 1
    int32_t col = 0;  // from 1
    int32_t hp = 0;
    int32_t actions = 0;
    bool operator==(const BattleUnit&) const = default;
};

struct BattleState {
    uint32_t turn = 0;
    std::optional<std::array<int32_t, 3>> actor;  // side, row, col
    std::array<std::vector<BattleUnit>, 2> sides;
    bool operator==(const BattleState&) const = default;
};

struct State {
    uint64_t step = 0;
    std::string map;
    uint64_t clock = 0;
    uint32_t rng = 0;
    HeroState hero;
    std::vector<ArmyState> armies;
    std::vector<BuildingState> buildings;
    std::vector<int32_t> events_done;
    std::optional<BattleState> battle;
    bool operator==(const State&) const = default;
};

// The record as a JSON object; optional members are left out when none.
record::Value to_value(const State& s);

}  // namespace difftest
