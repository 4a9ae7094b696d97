// Everything needed to rebuild a battle as it began, stored as a replay's
// battle record and carried by the analytics battle tap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/record/error.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::recording::battle_start {

struct BattleStart {
    uint32_t ordinal = 0;
    bool attacker = false;
    std::vector<std::pair<uint32_t, units::Unit>> player;
    std::vector<units::Unit> enemy;
    std::vector<formation::Slot> bench;
    int32_t xp_correction = 100;
    bool improved_ai = false;
    bool max_ai = false;
    bool max_guard = false;
    bool god = false;
    bool bare_enemy = false;
    std::array<int32_t, 2> building_defence{};
    battle::PatchGlobals patch;
    battle::max_ai::MaxStakes max_stakes = battle::max_ai::MaxStakes::Campaign;
    uint64_t day = 0;
    std::optional<uint8_t> formation_cols;
    bool operator==(const BattleStart&) const = default;
};

std::string to_json(const BattleStart& b);
base::Result<BattleStart, record::Error> from_json(std::string_view text);

}  // namespace rules::recording::battle_start
