#include "game/rules/battle/max_ai/prefetch.hpp"

#include "core/diag/panic.hpp"
#include "core/diag/thread.hpp"
#include "core/i18n/fill.hpp"
#include "game/rules/battle/max_ai/search.hpp"

namespace rules::battle::max_ai {

bool Search::prefetch_leaves(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth, uint32_t ply) {
    if (ply > 7 || depth != 1 || !prefetch || proof || moves.size() < 2 || short_playouts) return false;
    prefetch->publish(b, moves);
    return true;
}

void Prefetch::publish(const Battle& b, const std::vector<MaxMove>& moves) {
    {
        std::lock_guard g(lock_);
        ++batch_.generation;
        if (batch_.position) *batch_.position = b;
        else batch_.position.emplace(b);
        batch_.patch = patch_globals();
        batch_.moves = moves;
        batch_.states.assign(moves.size(), 0);
    }
    wake_.notify_all();
}

void Prefetch::release() {
    {
        std::lock_guard g(lock_);
        ++batch_.generation;
        batch_.states.clear();
    }
    wake_.notify_all();
}

std::optional<LeafJob> Prefetch::take(Batch& batch, std::optional<Battle>& scratch) {
    size_t i = 0;
    while (i < batch.states.size() && batch.states[i] != 0) ++i;
    if (i == batch.states.size()) return std::nullopt;
    if (!batch.position || !batch.patch) diag::panic("a node under way");
    if (i >= batch.moves.size()) diag::panic("a leaf beyond the node's moves");
    batch.states[i] = 1;
    std::optional<Battle> battle = std::move(scratch);
    scratch.reset();
    if (battle) *battle = *batch.position;
    else battle.emplace(*batch.position);
    return LeafJob{std::move(*battle), *batch.patch, batch.moves[i], batch.generation, i};
}

Battle Prefetch::run(LeafJob& job, std::optional<Battle>& scratch) {
    set_patch_globals(job.patch);
    play_max_move(job.battle, job.move);
    if (undecided(job.battle)) {
        const Key key = tables::max_key(job.battle, side_) ^ mode_tag_;
        if (!tables_.rollout_get(key))
            rollout(&tables_, side_, job.battle, key, scratch, {mode_tag_, model_opponent_, human_playouts_}, nullptr);
    }
    return std::move(job.battle);
}

void Prefetch::done(uint64_t generation, size_t index) {
    {
        std::lock_guard g(lock_);
        if (generation == batch_.generation) {
            if (index >= batch_.states.size()) diag::panic("a leaf beyond the batch");
            batch_.states[index] = 2;
        }
    }
    wake_.notify_all();
}

void Prefetch::work(const PatchGlobals& patch) {
    set_patch_globals(patch);
    i18n::SILENT.slot() = true;
    std::optional<Battle> scratch[2];
    for (;;) {
        std::optional<LeafJob> job;
        {
            std::unique_lock g(lock_);
            while (!batch_.quit) {
                job = take(batch_, scratch[0]);
                if (job) break;
                wake_.wait(g);
            }
            if (batch_.quit) return;
        }
        scratch[0] = run(*job, scratch[1]);
        done(job->generation, job->index);
    }
}

void Prefetch::claim(size_t index, Search& search) {
    std::unique_lock g(lock_);
    for (;;) {
        if (index >= batch_.states.size()) return;
        const uint8_t s = batch_.states[index];
        if (s == 0) {
            batch_.states[index] = 2;
            return;
        }
        if (s == 2) return;
        std::optional<LeafJob> job = take(batch_, search.spare_battles[0]);
        if (!job) {
            wake_.wait(g);
            continue;
        }
        g.unlock();
        const PatchGlobals saved = patch_globals();
        search.spare_battles[0] = run(*job, search.spare_battles[1]);
        set_patch_globals(saved);
        done(job->generation, job->index);
        g.lock();
    }
}

void Prefetch::quit() {
    {
        std::lock_guard g(lock_);
        batch_.quit = true;
    }
    wake_.notify_all();
}

void Prefetch::start_workers(uint32_t n) {
    const PatchGlobals patch = patch_globals();
    for (uint32_t i = 0; i < n; ++i) {
        auto t = std::make_shared<diag::Thread>(diag::spawn_uncounted("max-leaf", [this, patch] { work(patch); }));
        joins_.push_back([t] { return t->join(); });
    }
}

void Prefetch::join_workers() {
    bool failed = false;
    for (auto& j : joins_) failed |= !j();
    joins_.clear();
    if (failed) diag::panic("a leaf prefetch worker failed");
}

void Prefetch::join_workers_quietly() {
    for (auto& j : joins_) j();
    joins_.clear();
}

}  // namespace rules::battle::max_ai
