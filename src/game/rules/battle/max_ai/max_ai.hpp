// The operations of the "Maximum" battle AI on a battle: evaluation, move
// lists, playouts, the move order and root choice, playing and recording a
// chosen move, and the search entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/job.hpp"
#include "game/rules/battle/max_ai/max_move.hpp"
#include "game/rules/battle/max_ai/tables/tables.hpp"

namespace rules::battle::max_ai {

using tables::Key;
using tables::MaxTables;

class Prefetch;

// Both sides living and no end set.
bool undecided(const Battle& b);
// The active fighter when the battle has one that may act.
std::optional<size_t> acting(const Battle& b);
int64_t material(const Fighter& f);
int64_t material_of(const Battle& b, uint8_t side);

int64_t max_eval(const Battle& b, uint8_t side);
std::vector<MaxMove> max_moves(const Battle& b, size_t index, bool check_damage);
void rollout_step(Battle& b, uint8_t side, bool model_opponent, bool human_playouts);

struct PlayoutParams {
    Key mode_tag;
    bool model_opponent = false;
    bool human_playouts = false;
};
using StopTest = std::function<bool()>;

struct Rolled {
    bool completed = false;
    int64_t value = 0;
};
Rolled rollout(MaxTables* tables, uint8_t side, const Battle& battle, const Key& key, std::optional<Battle>& scratch,
               const PlayoutParams& params, const StopTest& stop);

// A playout's early positions: after each of its first three steps the key
// of the copy is looked up (a hit ends the playout with that value) or kept,
// and at the end the value is stored under every kept key.
struct PlayoutKeys {
    MaxTables* tables = nullptr;
    std::vector<Key> kept;
    // True when the playout ends here with `value`.
    bool after_step(const Battle& copy, uint8_t side, const Key& tag, size_t steps, int64_t& value);
    void store(int64_t value) const;
};

// The key tag of a search's playout model.
inline Key mode_tag(bool model_opponent, bool human_playouts) {
    Key k;
    if (model_opponent) k = k ^ Key { 0x504f4e454e542020ull, 0x4d4f44454c204f50ull };
    if (human_playouts) k = k ^ Key { 0x4c4c4f5554530001ull, 0x48554d414e20524full };
    return k;
}

std::vector<MaxMove> max_order(const Battle& b, size_t index, bool check_damage);
// The order key of one move of the fighter at `index` (higher first).
int64_t max_order_key(const Battle& b, size_t index, const MaxMove& m);
// The model opponent's score of a strike: a kill bonus and the worth of the
// hit points taken; nothing for a move that does not damage.
int64_t greedy_score(const Battle& b, size_t index, const MaxMove& m);
std::pair<size_t, int64_t> root_pick(const Battle& b, const std::vector<MaxMove>& moves,
                                     const std::vector<int64_t>& values, int64_t margin, bool prefer_damage);
std::optional<StepResult> play_max_move(Battle& b, const MaxMove& m);
std::optional<StepResult> apply_max(Battle& b, const MaxReport& report);
Outcome max_play_to_end(Battle& b, const MaxSettings& settings);
bool caster_exposed(const Battle& b, Team team);
bool damaging_root(const Battle& b, const MaxMove& m);
std::optional<MaxMove> human_plan(const Battle& b);

std::optional<MaxReport> max_choice_with(const Battle& b, const MaxSettings& settings, MaxTables* tables,
                                         const JobLimits* job);
MaxReport max_search(const Battle& b, size_t index, const MaxSettings& settings, MaxTables* tables,
                     const JobLimits* job, Prefetch* prefetch);


namespace human {
// The kind 5 option whose target has the smallest hit-point fraction.
std::pair<bool, size_t> heal_target(const Battle& b, const std::vector<std::pair<size_t, OptionKind>>& options);
}  // namespace human

}  // namespace rules::battle::max_ai
