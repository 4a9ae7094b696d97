// Choosing a move with the search AI: the mop-up rule, the move order, the
// root choice among near-equal values, and playing, recording and playing
// out whole battles.
#include <algorithm>

#include "game/rules/battle/max_ai/max_ai.hpp"
#include "core/diag/panic.hpp"
#include "game/rules/battle/max_ai/prefetch.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/stream.hpp"

namespace rules::battle::max_ai {

namespace rec = recording::actions;

namespace {

uint64_t per_hp_worth(const Fighter& t) {
    return uint64_t(std::max<int64_t>(t.worth, 1)) * 1000 / uint64_t(std::max<int64_t>(t.now.max_hp(), 1));
}
int64_t kill_bonus(const Fighter& t) { return std::max<int64_t>(t.worth, 1) * 1000; }

}  // namespace

int64_t max_order_key(const Battle& b, size_t index, const MaxMove& m) {
    if (m.kind == MaxMove::Step) return 1;
    if (m.kind != MaxMove::Act) return 0;
    const size_t t = size_t(m.target);
    const Preview p = b.preview(index, t, OptionKind(m.option));
    const Fighter& f = b.at_index(t);
    const int64_t w = int64_t(per_hp_worth(f));
    if (p.kind == Preview::Kind::Healing) return w * std::max(p.amount, 0) + 2;
    if (p.kind == Preview::Kind::Damage) return w * std::max(p.amount, 0) + (p.amount >= f.hp ? kill_bonus(f) : 0) + 2;
    return 2;
}

namespace {

std::optional<MaxReport> mop_up(const Battle& b, uint8_t side) {
    const Team mine = Team(side);
    const Team theirs = side == 0 ? Team::Enemy : Team::Player;
    if (side == 1 && std::max(b.content->options.battle_end_turn, 1) < int64_t{b.round} + 3) return std::nullopt;
    std::optional<size_t> last;
    size_t count = 0;
    for (size_t i = 0; i < b.fighters.size(); ++i)
        if (b.fighters[i].team == theirs && b.fighters[i].hp > 0) {
            last = i;
            ++count;
        }
    if (count != 1) return std::nullopt;
    const auto last_options = b.all_options(*last);
    if (std::any_of(last_options.begin(), last_options.end(),
                    [](const auto& o) { return o.second == OptionKind::Heal; }))
        return std::nullopt;
    std::optional<int32_t> best_heal;
    bool ours = false;
    for (size_t i = 0; i < b.fighters.size(); ++i) {
        if (b.fighters[i].team != mine || b.fighters[i].hp <= 0) continue;
        ours = true;
        for (const auto& [t, k] : b.all_options(i)) {
            if (k != OptionKind::Heal || b.fighters[t].hp >= b.fighters[t].now.max_hp()) continue;
            const Preview p = b.preview(i, t, k);
            if (p.kind == Preview::Kind::Healing && p.amount >= 1 && (!best_heal || p.amount > *best_heal))
                best_heal = p.amount;
        }
    }
    if (!ours || !best_heal) return std::nullopt;
    for (const auto& [t, k] : last_options) {
        const Preview p = b.preview(*last, t, k);
        if (p.kind != Preview::Kind::Damage) continue;
        if (p.amount >= *best_heal || p.amount >= b.fighters[t].hp) return std::nullopt;
    }
    std::vector<std::pair<size_t, OptionKind>> candidates;
    for (const auto& o : b.all_options(*b.active))
        if (o.second == OptionKind::Heal && b.fighters[o.first].hp < b.fighters[o.first].now.max_hp())
            candidates.push_back(o);
    const auto [found, target] = human::heal_target(b, candidates);
    return MaxReport::direct(found ? MaxMove::act(OptionKind::Heal, target) : MaxMove::pass());
}

}  // namespace

namespace human {

std::pair<bool, size_t> heal_target(const Battle& b, const std::vector<std::pair<size_t, OptionKind>>& options) {
    bool found = false;
    size_t best = 0;
    double fraction = 0;
    for (const auto& [t, k] : options) {
        if (k != OptionKind::Heal) continue;
        const Fighter& f = b.at_index(t);
        const double v = double(f.hp) / double(std::max(f.now.max_hp(), 1));
        if (!found || v < fraction) {
            found = true;
            best = t;
            fraction = v;
        }
    }
    return {found, best};
}

}  // namespace human

std::optional<MaxMove> human_plan(const Battle& b) {
    const auto plan = b.plan(false);
    if (!plan) return std::nullopt;
    MaxMove m = MaxMove::of(*plan);
    const auto a = acting(b);
    if (m.kind != MaxMove::Act || !a) return m;
    const auto options = b.all_options(*a);
    if (OptionKind(m.option) == OptionKind::Heal) {
        if (const auto [found, t] = human::heal_target(b, options); found) m.target = t;
    } else if (OptionKind(m.option) == OptionKind::Curse) {
        bool found = false;
        double top = 0;
        for (const auto& [t, k] : options) {
            if (k != OptionKind::Curse) continue;
            const Fighter& f = b.at_index(t);
            const double v = double(f.worth) / double(std::max(f.hp, 1));
            if (!found || v > top) {
                found = true;
                top = v;
                m.target = t;
            }
        }
    }
    return m;
}

std::vector<MaxMove> max_order(const Battle& b, size_t index, bool check_damage) {
    const std::vector<MaxMove> moves = max_moves(b, index, check_damage);
    MaxMove first = MaxMove::wait();
    if (const auto plan = b.plan(false)) {
        const MaxMove p = MaxMove::of(*plan);
        const std::vector<MaxMove> unpruned = check_damage ? max_moves(b, index, false) : std::vector<MaxMove>{};
        const std::vector<MaxMove>& look = check_damage ? unpruned : moves;
        if (std::find(look.begin(), look.end(), p) != look.end()) first = p;
    }
    std::vector<std::pair<int64_t, MaxMove>> rest;
    for (const MaxMove& m : moves)
        if (!(m == first)) rest.emplace_back(max_order_key(b, index, m), m);
    std::stable_sort(rest.begin(), rest.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<MaxMove> out{first};
    for (const auto& r : rest) out.push_back(r.second);
    return out;
}

bool damaging_root(const Battle& b, const MaxMove& m) {
    const auto a = acting(b);
    if (!a || m.kind != MaxMove::Act || !hurts(OptionKind(m.option))) return false;
    const Preview p = b.preview(*a, size_t(m.target), OptionKind(m.option));
    return p.kind == Preview::Kind::Damage && p.amount > 0;
}

std::pair<size_t, int64_t> root_pick(const Battle& b, const std::vector<MaxMove>& moves,
                                     const std::vector<int64_t>& values, int64_t margin, bool prefer_damage) {
    if (values.empty() || moves.size() != values.size()) diag::panic("root values do not match the moves");
    const auto a = acting(b);
    if (!a) return {0, values[0]};
    const size_t n = std::min(values.size(), moves.size());
    std::vector<int64_t> adjusted = values;
    if (prefer_damage) {
        int64_t best_damaging = -INF;
        for (size_t i = 0; i < n; ++i)
            if (damaging_root(b, moves[i])) best_damaging = std::max(best_damaging, values[i]);
        int64_t smallest = 1;
        if (!b.fighters.empty()) {
            smallest = INT64_MAX;
            for (const Fighter& f : b.fighters) smallest = std::min<int64_t>(smallest, std::max(f.worth, 1));
        }
        const int64_t threshold = best_damaging + 1000 * smallest;
        for (size_t i = 1; i < n; ++i)
            if (!damaging_root(b, moves[i]) && values[i] <= threshold) adjusted[i] = -INF;
    }
    const int64_t top = *std::max_element(adjusted.begin(), adjusted.begin() + std::ptrdiff_t(n));
    const int64_t bar = std::max(adjusted[0], top - margin);
    std::optional<size_t> win;
    int64_t best_score = 0;
    for (size_t i = 0; i < n; ++i) {
        if (adjusted[i] < bar) continue;
        int64_t score = 0;
        const MaxMove& m = moves[i];
        if (m.kind == MaxMove::Act) {
            const size_t t = size_t(m.target);
            const Preview p = b.preview(*a, t, OptionKind(m.option));
            if (p.kind == Preview::Kind::Damage) {
                const Fighter& f = b.at_index(t);
                score = (p.amount >= f.hp ? kill_bonus(f) : 0) + int64_t(per_hp_worth(f)) * std::max(p.amount, 0);
            }
        }
        if (!win || score > best_score) {
            win = i;
            best_score = score;
        }
    }
    const size_t idx = win.value_or(0);
    return {idx, values[idx]};
}

bool caster_exposed(const Battle& b, Team team) {
    for (size_t m = 0; m < b.fighters.size(); ++m) {
        const Fighter& mage = b.fighters[m];
        if (mage.team != team || mage.role != 2 || mage.hp < 1) continue;
        for (size_t o = 0; o < b.fighters.size(); ++o) {
            const Fighter& foe = b.fighters[o];
            if (foe.team == team || foe.hp < 1) continue;
            for (const auto& [t, k] : b.all_options(o)) {
                if (t != m || !hurts(k)) continue;
                const Preview p = b.preview(o, t, k);
                if (p.kind == Preview::Kind::Damage && p.amount >= mage.hp) return true;
            }
        }
    }
    return false;
}

std::optional<StepResult> play_max_move(Battle& b, const MaxMove& m) {
    recording::hook::EngineScope engine;
    const auto a = acting(b);
    if (!a) return std::nullopt;
    if (const auto plan = m.plan()) {
        StepResult r = b.step_plan(*plan);
        if (r.kind != StepResult::Kind::Nothing) return r;
    }
    b.skip();
    StepResult r;
    r.kind = StepResult::Kind::Passed;
    r.fighter = *a;
    return r;
}

std::optional<StepResult> apply_max(Battle& b, const MaxReport& report) {
    recording::hook::EngineScope engine;
    const MaxMove& m = report.chosen;
    recording::stream::Decision d;
    switch (m.kind) {
        case MaxMove::Wait: d.form = 0; break;
        case MaxMove::Act:
            d.form = 1;
            d.first = m.option;
            d.value = static_cast<uint32_t>(m.target);
            break;
        case MaxMove::Step:
            d.form = 2;
            d.first = m.row;
            d.second = m.col;
            break;
        default: d.form = 3; break;
    }
    recording::hook::record_input(recording::stream::MaxDecision{b.battle_no, b.ai_moves, d});
    ++b.ai_moves;
    return play_max_move(b, m);
}

std::optional<MaxReport> max_choice_with(const Battle& b, const MaxSettings& settings, MaxTables* tables,
                                         const JobLimits* job) {
    const auto a = acting(b);
    if (!a) return std::nullopt;
    const uint32_t threads = max_threads::threads();
    const uint8_t side = uint8_t(b.fighters[*a].team);
    if (b.max_stakes == uint8_t(MaxStakes::Campaign))
        if (auto r = mop_up(b, side)) return r;
    if (threads >= 2 && tables && settings.prefetch && !settings.short_playouts) {
        Prefetch prefetch(side, mode_tag(settings.model_opponent, settings.human_playouts), *tables,
                          settings.model_opponent, settings.human_playouts);
        return prefetch.around(threads - 1, [&] { return max_search(b, *a, settings, tables, job, &prefetch); });
    }
    return max_search(b, *a, settings, tables, job, nullptr);
}

Outcome max_play_to_end(Battle& b, const MaxSettings& settings) {
    auto scope = rec::battle_scope(rec::battle_act::MaxPlayToEnd{});
    b.begin();
    MaxTables tables[2];
    for (int i = 0; i < 20000; ++i) {
        const auto a = acting(b);
        if (!a) break;
        const uint8_t side = uint8_t(b.fighters[*a].team);
        if (const auto report = max_choice_with(b, settings, &tables[side], nullptr)) {
            play_max_move(b, report->chosen);
        } else {
            auto step = rec::battle_scope(rec::battle_act::AutoStep{});
            b.auto_step_by(true);
        }
    }
    return b.outcome();
}

}  // namespace rules::battle::max_ai
