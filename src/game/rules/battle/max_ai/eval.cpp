// Looking at one position without a tree: the static value, the acting
// fighter's candidate moves, one playout step and a whole playout.
#include <algorithm>

#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle::max_ai {

using formation::Row;
namespace rec = recording::actions;

bool undecided(const Battle& b) { return b.side_alive(Team::Player) && b.side_alive(Team::Enemy) && !b.end; }

std::optional<size_t> acting(const Battle& b) {
    if (b.unbegun || !undecided(b) || !b.active) return std::nullopt;
    const size_t a = *b.active;
    if (b.at_index(a).hp < 1) return std::nullopt;
    return a;
}

int64_t material(const Fighter& f) {
    if (f.hp < 1 || f.left) return 0;
    const int64_t hp = f.hp;
    return hp + (hp * std::max<int64_t>(f.worth, 1) * 1000) / std::max<int64_t>(f.now.max_hp(), 1);
}

int64_t material_of(const Battle& b, uint8_t side) {
    int64_t sum = 0;
    for (const Fighter& f : b.fighters)
        if (uint8_t(f.team) == side) sum += material(f);
    return sum;
}

int64_t max_eval(const Battle& b, uint8_t side) {
    int64_t outcome = 0;
    switch (b.outcome()) {
        case Outcome::Ongoing: break;
        case Outcome::Victory: outcome = side == 0 ? DECISIVE : -DECISIVE; break;
        case Outcome::Defeat: outcome = side == 1 ? DECISIVE : -DECISIVE; break;
    }
    return outcome + material_of(b, side) - material_of(b, uint8_t(1 - side));
}

std::vector<MaxMove> max_moves(const Battle& b, size_t index, bool check_damage) {
    std::vector<MaxMove> out;
    const auto options = b.all_options(index);
    for (const auto& [t, k] : options) out.push_back(MaxMove::act(k, t));
    bool can_damage = false;
    if (check_damage)
        for (const auto& [t, k] : options)
            if (hurts(k)) {
                const Preview p = b.preview(index, t, k);
                if (p.kind == Preview::Kind::Damage && p.amount > 0) {
                    can_damage = true;
                    break;
                }
            }
    const Fighter& f = b.at_index(index);
    if (f.hp >= 1 && !f.standing)
        for (const formation::Slot& s : b.moves(index)) {
            if (s.row == Row::Reserve) continue;
            if (can_damage && f.slot.row == Row::Front && s.row == Row::Back) continue;
            out.push_back(MaxMove::step(s));
        }
    out.push_back(MaxMove::pass());
    return out;
}

void rollout_step(Battle& b, uint8_t side, bool model_opponent, bool human_playouts) {
    if (model_opponent && !b.unbegun && undecided(b) && b.active && b.at_index(*b.active).hp >= 1 &&
        uint8_t(b.at_index(*b.active).team) != side) {
        const size_t a = *b.active;
        const std::vector<MaxMove> order = max_order(b, a, false);
        std::optional<MaxMove> best;
        int64_t top = 0;
        for (const MaxMove& m : order) {
            if (m.kind != MaxMove::Act || !hurts(OptionKind(m.option))) continue;
            const Preview p = b.preview(a, size_t(m.target), OptionKind(m.option));
            if (p.kind != Preview::Kind::Damage || p.amount <= 0) continue;
            const int64_t score = greedy_score(b, a, m);
            if (!best || score > top) {
                best = m;
                top = score;
            }
        }
        play_max_move(b, best ? *best : order.front());
        return;
    }
    if (!human_playouts) {
        auto scope = rec::battle_scope(rec::battle_act::AutoStep{});
        b.auto_step_by(true);
        return;
    }
    if (b.unbegun || !undecided(b) || !b.active || b.at_index(*b.active).hp < 1) return;
    const auto plan = human_plan(b);
    if (plan) {
        if (const auto p = plan->plan()) {
            if (b.step_plan(*p).kind != StepResult::Kind::Nothing) return;
        }
    }
    b.skip();
}

int64_t greedy_score(const Battle& b, size_t index, const MaxMove& m) {
    if (m.kind != MaxMove::Act || !hurts(OptionKind(m.option))) return 0;
    const Preview p = b.preview(index, size_t(m.target), OptionKind(m.option));
    if (p.kind != Preview::Kind::Damage) return 0;
    const Fighter& t = b.at_index(size_t(m.target));
    const int64_t w = std::max<int64_t>(t.worth, 1) * 1000;
    const int64_t d = std::max(p.amount, 0);
    return (d >= t.hp ? w : 0) + (w / std::max<int64_t>(t.now.max_hp(), 1)) * d;
}

Rolled rollout(MaxTables* tables, uint8_t side, const Battle& battle, const Key& key, std::optional<Battle>& scratch,
               const PlayoutParams& params, const StopTest& stop) {
    recording::hook::EngineScope engine;
    PlayoutKeys keys{tables, {}};
    if (tables) keys.kept.push_back(key);
    if (scratch) *scratch = battle;
    else scratch.emplace(battle);
    Battle& copy = *scratch;
    std::optional<int64_t> value;
    for (uint32_t j = 0; j < 20000 && undecided(copy);) {
        if (j % 8 == 0 && stop && stop()) return {false, 0};
        rollout_step(copy, side, params.model_opponent, params.human_playouts);
        ++j;
        int64_t hit;
        if (keys.after_step(copy, side, params.mode_tag, j, hit)) {
            value = hit;
            break;
        }
    }
    if (!value) value = max_eval(copy, side);
    keys.store(*value);
    return {true, *value};
}

bool PlayoutKeys::after_step(const Battle& copy, uint8_t side, const Key& tag, size_t steps, int64_t& value) {
    if (!tables || kept.size() != steps || kept.size() > 3 || !undecided(copy)) return false;
    const Key k = tables::max_key(copy, side) ^ tag;
    if (const auto hit = tables->rollout_get(k)) {
        value = *hit;
        return true;
    }
    kept.push_back(k);
    return false;
}

void PlayoutKeys::store(int64_t value) const {
    if (tables)
        for (const Key& k : kept) tables->rollout_add(k, value);
}

}  // namespace rules::battle::max_ai
