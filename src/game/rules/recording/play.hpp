// Playback: drives a restored game along the recorded inputs of one replay
// segment, so that it passes through the states the recorded play did. Time
// comes from a budget the caller spreads over frames; any difference from
// the recording comes back as a drift text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/stream.hpp"

namespace rules::recording::play {

// Done (true) or not yet because the budget is spent (false), or a drift.
using Step = std::variant<bool, std::string>;
using Drifted = std::optional<std::string>;

// "Stamp { stretch: 12, ask: 3 }".
std::string stamp_text(const stream::Stamp& s);
// 16 lower-case hexadecimal digits.
std::string hash_text(uint64_t hash);

inline constexpr uint64_t MAX_TICKS = 4'000'000;
inline constexpr uint32_t MAX_ENEMY_STEPS = 20'000;

struct UnderWay {
    battle::Battle battle;
};

class Player {
public:
    explicit Player(std::optional<playthrough::Game> game = std::nullopt, uint32_t track = 1)
        : game(std::move(game)), track(track) {}

    std::optional<UnderWay> battle;
    std::optional<playthrough::Game> game;
    std::vector<playthrough::Event> shown;
    std::optional<actions::BattleAct> next_act;
    uint32_t track = 1;
    uint64_t ticks = 0;
    float tick = 1.0f / 30.0f;

    Step apply_budget(const stream::Entry& entry, float& budget);
    Drifted tick_toward(uint64_t stretch, bool exact, uint32_t ask);
    Step reach_exact(uint64_t stretch, uint32_t ask, float& budget);
    battle::Battle start_battle();
    // The started battle for the battle screen, the budget spent, or a drift.
    std::variant<battle::Battle, bool, std::string> start_battle_for_view(const stream::Stamp& stamp, float& budget);
    Drifted battle_act(const actions::BattleAct& act, const std::optional<actions::BattleAct>& next);
    Drifted run_enemy(const std::optional<actions::BattleAct>& next);
    Drifted give_back(battle::Battle b, const std::vector<actions::BattleAct>& left, bool retreat);

private:
    playthrough::Game& played();
    bool settled_at(uint64_t stretch);
    // Waits until the game rests at the stretch; then true.
    Step wait_for(uint64_t stretch, float& budget);
};

// The battle command after entry `index` that the enemy's moves run up to:
// the first Battle action after it, unless a StartBattle, ResolveBattle or
// RetreatBattle comes first; only for StartBattle and Battle entries.
std::optional<actions::BattleAct> next_battle_act(const std::vector<stream::Entry>& entries, size_t index);

// One move of the built-in battle AI for the enemy, as engine work.
void enemy_step(battle::Battle& b);

// Whether the recording holds a usable "Maximum" move for the battle's
// current move.
bool recorded_max_move(const battle::Battle& b);

}  // namespace rules::recording::play
