// An army's world-map AI: its fixed profile (taken from the map or given by
// a story) and its working mind, both saved inside the army; and the target
// thresholds derived from the profile.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "game/rules/ai/goals/goal.hpp"

namespace qm::qmm {
struct Army;
}
namespace qm::data {
struct GlobalOptions;
}

namespace rules::ai {

enum class Style : uint8_t { Feudal, Rogue, Peasant };

using AiCell = std::array<int32_t, 2>;

struct AiProfile {
    bool enabled = false;
    Style style = Style::Feudal;
    uint64_t model = 0;  // target choice, 0 to 4
    int32_t aggression = 0;
    std::array<uint8_t, 4> relations{};  // toward factions 1 to 4, read signed
    uint32_t respawn_days = 0;
    bool respawn_all = false;
    int32_t extra_income = 0;
    int32_t garrison_level = 0;
    int32_t exp_correction = 0;
    bool exp_like_player = false;
    int32_t hire_bonus_exp = 0;
    bool no_money = false;
    bool ignored = false;
    bool player_only = false;
    bool no_random = false;
    bool no_talk = false;
    bool no_buildings = false;

    static AiProfile from_qm(const qm::qmm::Army& a);
    // An army a story spawns; `kind` is the map's army kind code.
    static AiProfile package_army(uint8_t kind, const std::array<uint8_t, 4>& relations);

    bool operator==(const AiProfile&) const = default;
};

// The style the army-kind table gives a kind code; Feudal without a row.
Style style_of_kind(uint8_t kind);

struct AiMind {
    int32_t countdown = 0;
    int32_t idle = 0;
    std::array<AiCell, 4> wander{};
    bool just_respawned = false;
    int32_t walked = 0;
    bool no_path = false;
    bool free_step = false;
    bool facing_none = false;
    std::optional<AiCell> stand_facing;
    int32_t strength_bd = 0;
    int32_t wage_bill = 0;
    double busy_until = 0.0;
    double next_noon = 0.0;
    int32_t income = 0;
    int32_t village_avg = 0;
    int32_t village_today = 0;
    std::optional<uint64_t> standing;
    int32_t defence = 0;
    std::map<uint32_t, int32_t> scores;  // by army uid, 0 the hero
    std::set<uint32_t> clean;
    std::map<uint32_t, int32_t> talk;
    std::vector<int32_t> buildings;  // by location index
    std::optional<goals::ArmyGoal> goal;
    uint32_t pace = 0;  // percent; 0 counts as 100

    // Never saved: rebuilt after a load.
    std::vector<uint8_t> strides;
    uint32_t idle_rolls = 0;
    bool beaten_mark = false;
    std::optional<uint8_t> verdict;  // 0 engage the hero, 1 meet him

    bool operator==(const AiMind&) const = default;
};

// The fourteen target thresholds of one army.
struct Priorities {
    int32_t min_attack_army = 0;
    int32_t min_attack_castle = 0;
    int32_t min_random = 0;
    int32_t min_talking = 0;
    int32_t min_healing = 0;
    int32_t max_healing = 0;
    int32_t min_garrison = 0;
    int32_t max_garrison = 0;
    int32_t min_purchase = 0;
    int32_t max_purchase = 0;
    int32_t gold_purchase = 0;
    int32_t min_village = 0;
    int32_t max_village = 0;
    int32_t gold_village = 0;

    static Priorities of(const qm::data::GlobalOptions& o, uint64_t model);

    bool operator==(const Priorities&) const = default;
};

}  // namespace rules::ai
