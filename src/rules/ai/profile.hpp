// Stand-in for rules::ai: the records and their keys are real, so armies save whole; the AI behind them is missing.
// An army's world-map AI settings and working state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace rules::ai {

struct AiProfile {
    bool enabled = false;
    uint8_t style = 0;
    uint8_t model = 0;
    int32_t aggression = 0;
    std::array<uint8_t, 4> relations{};
    int32_t respawn_days = 0;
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
    bool operator==(const AiProfile&) const = default;
};

struct AiMind {
    double busy_until = 0.0;
    float pace = 0.0f;
    std::optional<uint32_t> goal;
    std::optional<uint32_t> standing;
    int32_t wage_bill = 0;
    int32_t village_avg = 0;
    int32_t village_today = 0;
    float countdown = 0.0f;
    std::map<uint32_t, uint32_t> clean;  // by army uid, 0 the hero
    bool operator==(const AiMind&) const = default;
};

}  // namespace rules::ai
