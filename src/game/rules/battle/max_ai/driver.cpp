// The search entry: root moves, the caster guard, iterative deepening with
// root pruning, and the special handling of won and lost positions.
#include <algorithm>
#include <chrono>

#include "core/diag/panic.hpp"
#include "core/i18n/fill.hpp"
#include "game/rules/battle/max_ai/search.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle::max_ai {

MaxReport max_search(const Battle& battle, size_t index, const MaxSettings& settings, MaxTables* tables,
                     const JobLimits* job, Prefetch* prefetch) {
    const auto start = std::chrono::steady_clock::now();
    const PatchGlobals saved = patch_globals();
    bool& silent = i18n::SILENT.slot();
    const bool was_silent = silent;
    silent = true;
    recording::hook::EngineScope engine;

    Battle clone = battle;
    clone.log.clear();
    std::vector<MaxMove> moves = max_order(clone, index, true);
    const Team team = clone.at_index(index).team;
    if ((settings.guard || clone.max_guard) && !caster_exposed(clone, team)) {
        std::vector<MaxMove> covered;
        Battle trial = clone;
        for (size_t i = 0; i < moves.size(); ++i) {
            trial = clone;
            play_max_move(trial, moves[i]);
            set_patch_globals(saved);
            if (!caster_exposed(trial, team)) covered.push_back(moves[i]);
        }
        if (!covered.empty()) {
            if (!(covered.front() == moves.front())) covered.insert(covered.begin(), moves.front());
            moves = std::move(covered);
        }
    }
    if (moves.empty()) diag::panic("an empty root move list");
    const MaxMove first = moves.front();

    Search s;
    s.side = uint8_t(team);
    if (settings.time_budget && !job) s.deadline = start + *settings.time_budget;
    s.job = job;
    s.tables = tables;
    s.node_budget = settings.node_budget;
    s.prefetch = prefetch;
    s.short_playouts = settings.short_playouts;
    s.model_opponent = settings.model_opponent;
    s.human_playouts = settings.human_playouts;
    s.tag = mode_tag(settings.model_opponent, settings.human_playouts);
    for (const auto& [t, k] : clone.all_options(index))
        if (k != OptionKind::Heal && k != OptionKind::Bless) {
            const Preview p = clone.preview(index, t, k);
            if (p.kind == Preview::Kind::Damage && p.amount > 0) {
                s.damaging = true;
                break;
            }
        }
    const bool parallel = settings.parallel && settings.node_budget == NO_LIMIT;

    MaxReport report;
    report.first = first;
    report.chosen = first;
    bool done = moves.size() == 1;
    bool any = false;
    std::vector<MaxMove> depth1_moves;
    std::vector<int64_t> depth1_values;
    const uint32_t max_depth = std::max<uint32_t>(settings.max_depth, 1);
    for (uint32_t d = 1; d <= max_depth; ++d) {
        if (done) break;
        s.horizon = false;
        const uint32_t k = std::min<uint32_t>(uint32_t(moves.size()), max_threads::threads());
        const std::optional<RootResult> r = parallel && k >= 2 ? s.root_parallel(clone, moves, d, k)
                                                               : s.root(clone, moves, d);
        if (!r) break;
        any = true;
        report.chosen = r->best;
        report.value = r->value;
        report.first_value = r->first_value;
        report.depth = d;
        if (d == 1) {
            depth1_moves = moves;
            depth1_values = r->values;
            std::vector<MaxMove> kept;
            for (size_t i = 0; i < moves.size(); ++i)
                if (i == 0 || r->values[i] >= r->values[0]) kept.push_back(moves[i]);
            moves = std::move(kept);
        }
        if (moves.size() >= 2) {
            const auto it = std::find_if(moves.begin() + 1, moves.end(),
                                         [&](const MaxMove& m) { return hint_matches(r->best, m); });
            if (it != moves.end()) std::rotate(moves.begin() + 1, it, it + 1);
        }
        done = moves.size() == 1 || !s.horizon;
    }
    bool proven = false;
    if (!any) {
        report.chosen = first;
        report.value = 0;
        report.first_value = 0;
        report.depth = 0;
    } else if (clone.max_stakes == uint8_t(MaxStakes::Quick)) {
        // Built only when needed: the deepening leaves the clone and the
        // thread's counters as it found them.
        const std::vector<MaxMove> proof_order = report.value > WIN_ABOVE ? max_order(clone, index, false)
                                                                          : std::vector<MaxMove>{};
        if (proof_order.size() >= 2) {
            MaxTables* kept_tables = s.tables;
            const uint64_t kept_budget = s.node_budget;
            const auto kept_deadline = s.deadline;
            const uint64_t before = s.nodes;
            s.tables = nullptr;
            s.deadline.reset();
            const uint64_t extra = s.node_budget > NO_LIMIT / 4 ? 20000 : std::min<uint64_t>(4 * s.node_budget, 20000);
            s.node_budget = s.nodes > NO_LIMIT - extra ? NO_LIMIT : s.nodes + extra;
            s.proof = true;
            s.stopped = false;
            for (uint32_t j = 1; j <= 12; ++j) {
                s.horizon = false;
                const auto r = s.root(clone, proof_order, j);
                if (!r) break;
                if (r->value > 0) {
                    report.chosen = r->best;
                    report.value = r->value;
                    report.first_value = r->first_value;
                    report.depth = j;
                    proven = true;
                    break;
                }
                if (!s.horizon) break;
            }
            s.best_moves.clear();
            s.proof_nodes += s.nodes - before;
            s.nodes = before;
            s.tables = kept_tables;
            s.node_budget = kept_budget;
            s.deadline = kept_deadline;
            s.proof = false;
            s.stopped = false;
            s.horizon = false;
        }
    } else if (report.value <= LOSS_AT) {
        if (settings.lost_fallback && !depth1_values.empty()) {
            size_t best = 0;
            for (size_t i = 1; i < depth1_values.size(); ++i)
                if (depth1_values[i] > depth1_values[best]) best = i;
            report.chosen = depth1_moves[best];
            report.value = depth1_values[best];
        } else {
            report.chosen = first;
            report.value = report.first_value;
        }
    }
    set_patch_globals(saved);
    silent = was_silent;
    report.elapsed = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
    report.nodes = s.nodes + s.proof_nodes;
    report.playouts = s.playouts;
    report.table_hits = s.table_hits;
    report.playout_hits = s.playout_hits;
    report.complete = done || proven;
    return report;
}

}  // namespace rules::battle::max_ai
