#include "game/rules/battle/max_ai/search.hpp"

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/thread.hpp"
#include "core/i18n/fill.hpp"
#include "game/rules/battle/max_ai/prefetch.hpp"
#include "game/rules/battle/max_ai/wakeup.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle::max_ai {

namespace {

constexpr Key SHORT_TAG{0x4c4c4f5554202020ull, 0x53484f525420524full};

int64_t root_preference(const Battle& b) { return 1000 * smallest_worth(b); }

int64_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Restores the thread's battle counters when a node returns.
struct KeepPatch {
    PatchGlobals saved = patch_globals();
    ~KeepPatch() { set_patch_globals(saved); }
};

// One share's own search and battle, kept with the pool so that their
// storage outlives the call.
struct Slot {
    Search search;
    std::optional<Battle> battle;

    // Between calls the kept battles hold storage only, not the game's
    // content.
    void release() {
        const auto drop = [](std::optional<Battle>& b) {
            if (b) b->content.reset();
        };
        drop(battle);
        drop(search.playout_battle);
        for (std::optional<Battle>& b : search.ply_battles) drop(b);
    }
};

// The parallel root's threads, kept between calls: a search deepens step by
// step and values the root's moves at every step, and starting threads for
// each step cost more than a shallow step's work and let the first thread
// take most moves before the others began. The calling thread takes share 0.
class RootPool {
public:
    using Work = std::function<void(uint32_t, Slot&)>;

    ~RootPool() {
        stop_.store(true);
        wake_.notify();
        threads_.clear();  // each joins
    }

    // Runs work(t, slot t) for t = 0 on the calling thread and for t from 1
    // below n on kept threads; false (nothing run) while another search
    // holds the pool. A share whose thread has not joined by the time share
    // 0 ends is left out: every root move has been taken by then. A panic in
    // any share is reported after all shares that ran ended.
    bool run(uint32_t n, const Work& work) {
        std::unique_lock use(use_, std::try_to_lock);
        if (!use.owns_lock()) return false;
        while (threads_.size() + 1 < n) {
            try {
                threads_.push_back(diag::spawn_uncounted("max-root", [this] { serve(); }));
            } catch (const std::system_error& e) {
                // Fewer shares: every root move is still taken by those that run.
                diag::log(std::string("battle search: a thread cannot start: ") + e.what());
                n = uint32_t(threads_.size() + 1);
            }
        }
        if (slots_.size() < n) slots_.resize(n);
        work_ = &work;
        failed_.store(false);
        ended_.store(0);
        state_.store(((state_.load() >> GEN_SHIFT) + 1) << GEN_SHIFT | n);
        wake_.notify();
        const bool own = guarded(work, 0, slots_[0]);
        const uint32_t joined = uint32_t(state_.fetch_or(CLOSED) >> JOINED_SHIFT) & 7;
        spin_until([&] { return ended_.load() == joined; });
        work_ = nullptr;
        if (!own || failed_.load()) diag::panic("a search thread failed");
        return true;
    }

private:
    // The call's state in one word, so that joining and closing never
    // cross: generation, closed flag, shares joined, shares wanted.
    static constexpr uint64_t WANTED = 7, JOINED_SHIFT = 3, CLOSED = 1 << 6, GEN_SHIFT = 7;

    static bool guarded(const Work& work, uint32_t t, Slot& slot) {
        struct Call {
            const Work* work;
            uint32_t t;
            Slot* slot;
        } call{&work, t, &slot};
        return diag::run_guarded(
            [](void* p) {
                const Call& c = *static_cast<Call*>(p);
                (*c.work)(c.t, *c.slot);
            },
            &call);
    }

    void serve() {
        uint64_t seen = 0;  // the last generation this thread looked at
        for (;;) {
            wake_.wait([&] { return stop_.load() || state_.load() >> GEN_SHIFT != seen; });
            if (stop_.load()) return;
            uint64_t s = state_.load();
            seen = s >> GEN_SHIFT;
            uint32_t t = 0;
            while (s >> GEN_SHIFT == seen && !(s & CLOSED) && ((s >> JOINED_SHIFT) & 7) + 1 < (s & WANTED))
                if (state_.compare_exchange_weak(s, s + (uint64_t{1} << JOINED_SHIFT))) {
                    t = uint32_t((s >> JOINED_SHIFT) & 7) + 1;
                    break;
                }
            if (t == 0) continue;
            if (!guarded(*work_, t, slots_[t])) failed_.store(true);
            ended_.fetch_add(1);
        }
    }

    std::mutex use_;  // one parallel root at a time
    std::vector<diag::Thread> threads_;
    std::vector<Slot> slots_;
    const Work* work_ = nullptr;
    std::atomic<uint64_t> state_{0};
    std::atomic<uint32_t> ended_{0};
    std::atomic<bool> failed_{false}, stop_{false};
    Wakeup wake_;
};

// Never destroyed: its threads wait until the process ends. A child of fork
// has none of the parent's threads, so it leaves the parent's pool alone and
// starts one of its own.
RootPool& root_pool() {
    static std::atomic<RootPool*> pool{nullptr};
    static std::atomic<pid_t> owner{0};
    const pid_t me = ::getpid();
    RootPool* p = pool.load();
    if (!p || owner.load() != me) {
        // Two first calls at once keep one pool: the loser's has no threads yet.
        auto* fresh = new RootPool;
        if (pool.compare_exchange_strong(p, fresh)) {
            p = fresh;
            owner.store(me);
        } else {
            delete fresh;
        }
    }
    return *p;
}

}  // namespace

// The leaf replies of one node, valued by the node's own thread and by idle
// threads of the parallel root. Full playouts and static values depend on
// the position alone, not on the window, so any thread may value any reply;
// the node then folds the values in order as a lone thread would, and counts
// only the replies a lone thread would have reached.
struct ReplyJob {
    struct Out {
        int64_t value = 0;
        uint64_t nodes = 0, playouts = 0, table_hits = 0, playout_hits = 0;
        bool horizon = false, stopped = false, valued = false;
    };

    ReplyJob(const Battle& battle, const std::vector<MaxMove>& moves, uint32_t ply, const Fold& entry)
        : battle(battle), moves(moves), patch(patch_globals()), ply(ply), entry(entry), out(moves.size()),
          limit(moves.size()) {}

    const Battle& battle;
    const std::vector<MaxMove>& moves;
    const PatchGlobals patch;  // the node's, with its move played
    const uint32_t ply;
    const Fold entry;  // the window the node was entered with
    std::vector<Out> out;
    std::atomic<size_t> next{0};
    // Replies after the first that closes the entry window are never folded.
    std::atomic<size_t> limit;
    std::atomic<bool> failed{false};
    uint32_t helpers = 0;  // under the board's lock

    std::optional<size_t> take() {
        const size_t j = next.fetch_add(1);
        if (j >= limit.load()) return std::nullopt;
        return j;
    }
    size_t remaining() const {
        const size_t n = next.load(), l = limit.load();
        return n < l ? l - n : 0;
    }
    void cut_after(size_t j) {
        size_t l = limit.load();
        while (j + 1 < l && !limit.compare_exchange_weak(l, j + 1)) {
        }
    }

    // Values reply j on `s`, leaving its counters and horizon as they were.
    // A reply the node no longer needs stops part way and leaves no trace.
    void run(Search& s, size_t j) {
        struct Failed {
            std::atomic<bool>& flag;
            bool ok = false;
            ~Failed() {
                if (!ok) flag.store(true);
            }
        } guard{failed};
        const uint64_t n0 = s.nodes, p0 = s.playouts, t0 = s.table_hits, h0 = s.playout_hits;
        const bool horizon0 = s.horizon, stopped0 = s.stopped;
        s.horizon = false;
        const PatchGlobals mine = patch_globals();
        set_patch_globals(patch);
        const ReplyJob* outer = s.reply;
        s.reply = this;
        s.reply_index = j;
        const int64_t v = s.child(battle, moves[j], 0, ply, entry.alpha, entry.beta);
        s.reply = outer;
        set_patch_globals(mine);
        const bool needed = j < limit.load();
        if (needed)
            out[j] = {v,         s.nodes - n0, s.playouts - p0, s.table_hits - t0, s.playout_hits - h0, s.horizon,
                      s.stopped, true};
        s.nodes = n0;
        s.playouts = p0;
        s.table_hits = t0;
        s.playout_hits = h0;
        s.horizon = horizon0;
        if (!needed) {
            s.stopped = stopped0;
        } else {
            Fold alone = entry;
            if (s.stopped || !alone.add(v, moves[j])) cut_after(j);
        }
        guard.ok = true;
    }
};

void ReplyBoard::wait(std::unique_lock<std::mutex>& g) {
    const uint64_t seen = version_.load();
    g.unlock();
    spin_until([&] { return version_.load() != seen; });
    g.lock();
}

void ReplyBoard::help(Search& s) {
    std::unique_lock g(lock);
    while (!s.stopped) {
        ReplyJob* job = nullptr;
        size_t most = 0;
        for (ReplyJob* j : open)
            if (const size_t r = j->remaining(); r > most) {
                most = r;
                job = j;
            }
        if (!job) {
            if (busy == 0) return;
            idle.fetch_add(1);
            wait(g);
            idle.fetch_sub(1);
            continue;
        }
        ++job->helpers;
        g.unlock();
        struct Rejoin {
            std::unique_lock<std::mutex>& g;
            ReplyBoard& board;
            ReplyJob& job;
            ~Rejoin() {
                g.lock();
                --job.helpers;
                board.changed();
            }
        } rejoin{g, *this, *job};
        if (const auto j = job->take()) job->run(s, *j);
    }
}

bool Search::stop_test() const {
    if (reply && reply_index >= reply->limit.load(std::memory_order_relaxed)) return true;
    if (proof) return job && job->cancel.load(std::memory_order_relaxed);
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return true;
    if (!job) return false;
    if (job->cancel.load(std::memory_order_relaxed)) return true;
    return job->elapsed_ns() >= job->budget_ns.load(std::memory_order_relaxed);
}

Search Search::sibling() const {
    Search s;
    s.side = side;
    s.deadline = deadline;
    s.job = job;
    s.tables = tables;
    s.node_budget = node_budget;
    s.short_playouts = short_playouts;
    s.proof = proof;
    s.damaging = damaging;
    s.tag = tag;
    s.model_opponent = model_opponent;
    s.human_playouts = human_playouts;
    return s;
}

int64_t Search::leaf(const Battle& b, uint32_t ply) {
    if (proof) {
        if (b.side_alive(Team::Enemy) && b.side_alive(Team::Player) && !b.end) return 0;
        const int64_t v = max_eval(b, side);
        return v - int64_t(ply) * sign(v) * (int64_t{1} << 32);
    }
    if (b.fighters.empty() || !b.side_alive(Team::Player) || !b.side_alive(Team::Enemy) || ply > 8 || b.end)
        return max_eval(b, side);
    const StopTest stop = [this] { return stop_test(); };
    if (ply <= 1 || !short_playouts) {
        Key key;
        if (tables) {
            key = tables::max_key(b, side) ^ tag;
            if (const auto hit = tables->rollout_get(key)) {
                ++playout_hits;
                return *hit;
            }
        }
        ++playouts;
        const Rolled r = rollout(tables, side, b, key, playout_battle, params(), stop);
        if (!r.completed) {
            stopped = true;
            return 0;
        }
        return r.value;
    }
    // A short playout: cut off once one side clearly outweighs the other.
    recording::hook::EngineScope engine;
    PlayoutKeys keys{tables, {}};
    const Key both = tag ^ SHORT_TAG;
    if (tables) {
        const Key key = tables::max_key(b, side) ^ both;
        if (const auto hit = tables->rollout_get(key)) {
            ++playout_hits;
            return *hit;
        }
        keys.kept.push_back(key);
    }
    ++playouts;
    if (playout_battle) *playout_battle = b;
    else playout_battle.emplace(b);
    Battle& copy = *playout_battle;
    const uint32_t r0 = copy.round;
    const int64_t limit = std::max(copy.content->options.battle_end_turn, 1);
    std::optional<int64_t> value;
    for (uint32_t i = 0; i < 20000 && undecided(copy);) {
        if (i % 8 == 0 && stop_test()) {
            stopped = true;
            return 0;
        }
        rollout_step(copy, side, model_opponent, human_playouts);
        ++i;
        if (copy.round >= r0 + 1 && undecided(copy) && limit - int64_t{copy.round} >= 5) {
            const int64_t W = material_of(copy, side), L = material_of(copy, uint8_t(1 - side));
            const __int128 diff = W > L ? W - L : L - W;
            if (diff * 1000 >= __int128{std::max<int64_t>(W + L, 1)} * 500) {
                const double big = double(std::max(W, L)), small = double(std::min(W, L));
                const int64_t s = int64_t(std::trunc(std::sqrt(std::max(big * big - small * small / 4, 0.0))));
                value = W > L ? DECISIVE + s : -DECISIVE - s;
                break;
            }
        }
        int64_t hit;
        if (keys.after_step(copy, side, both, i, hit)) {
            value = hit;
            break;
        }
    }
    if (!value) value = max_eval(copy, side);
    keys.store(*value);
    return *value;
}

int64_t Search::child(const Battle& b, const MaxMove& m, uint32_t depth, uint32_t ply, int64_t alpha, int64_t beta) {
    KeepPatch keep;
    std::optional<Battle> copy;
    if (ply < ply_battles.size()) copy = std::move(ply_battles[ply]);
    if (copy) *copy = b;
    else copy.emplace(b);
    play_max_move(*copy, m);

    auto finish = [&](int64_t v) {
        if (ply >= ply_battles.size()) ply_battles.resize(ply + 1);
        ply_battles[ply] = std::move(copy);
        return v;
    };
    ++nodes;
    if (stopped) return finish(0);
    if (nodes >= node_budget || stop_test()) {
        stopped = true;
        return finish(0);
    }
    Battle& c = *copy;
    if (c.unbegun || c.fighters.empty() || !undecided(c) || !c.active || c.at_index(*c.active).hp < 1)
        return finish(leaf(c, ply));
    if (depth == 0) {
        horizon = true;
        return finish(leaf(c, ply));
    }
    const uint8_t stored = uint8_t(std::min<uint32_t>(depth, 255));
    const uint8_t ply_tag = depth + ply < 9 ? 255 : uint8_t(std::min<uint32_t>(ply, 9));
    std::optional<MaxMove> hint;
    Key untagged, key;
    if (proof || tables) untagged = tables::max_key(c, side);
    if (proof)
        if (auto it = best_moves.find(untagged); it != best_moves.end()) hint = it->second;
    if (tables) {
        key = untagged ^ tag;
        if (const auto entry = tables->tt_get(key)) {
            hint = entry->best;
            if (const auto r = entry->bound(stored, ply_tag);
                r && (r->lo >= beta || r->lo == r->hi || r->hi <= alpha)) {
                ++table_hits;
                horizon |= r->state == tables::HORIZON;
                return finish(r->lo >= beta ? r->lo : r->hi);
            }
        }
    }
    const bool outer_horizon = horizon;
    horizon = false;
    const bool maximise = uint8_t(c.at_index(*c.active).team) == side;
    std::vector<MaxMove> moves = max_order(c, *c.active, maximise && !proof);
    if (hint) {
        const auto it =
            std::find_if(moves.begin(), moves.end(), [&](const MaxMove& x) { return hint_matches(*hint, x); });
        if (it != moves.end()) std::rotate(moves.begin(), it, it + 1);
    }
    const bool prefetching = prefetch_leaves(c, moves, depth, ply);
    const int64_t alpha0 = alpha, beta0 = beta;
    Fold fold(maximise, alpha, beta);
    if (board && depth == 1 && !prefetching && !short_playouts && moves.size() >= 2) {
        if (!shared_replies(c, moves, ply + 1, fold)) return finish(0);
    } else {
        for (size_t i = 0; i < moves.size(); ++i) {
            if (prefetching) prefetch->claim(i, *this);
            const int64_t v = child(c, moves[i], depth - 1, ply + 1, fold.alpha, fold.beta);
            if (stopped) {
                if (prefetching) prefetch->release();
                return finish(0);
            }
            if (!fold.add(v, moves[i])) break;
        }
        if (prefetching) prefetch->release();
    }
    const int64_t best = fold.best;
    const std::optional<MaxMove>& best_move = fold.move;
    const bool sub = horizon;
    horizon = sub || outer_horizon;
    if (proof && best_move) best_moves[untagged] = *best_move;
    if (tables) {
        tables::TtBound range;
        range.lo = best > alpha0 ? best : -INF;
        range.hi = (best <= alpha0 || best < beta0) ? best : INF;
        range.depth = stored;
        range.tag = ply_tag;
        range.state = sub ? tables::HORIZON : tables::EXACT_TO_END;
        tables->tt_add(key, range, best_move);
    }
    return finish(best);
}

bool Search::shared_replies(const Battle& b, const std::vector<MaxMove>& moves, uint32_t ply, Fold& fold) {
    ReplyJob job(b, moves, ply, fold);
    struct Open {
        ReplyBoard& board;
        ReplyJob& job;
        Open(ReplyBoard& board, ReplyJob& job) : board(board), job(job) {
            std::lock_guard g(board.lock);
            board.open.push_back(&job);
            board.changed();
        }
        // Helpers still valuing replies the node no longer needs stop
        // within a few playout steps.
        ~Open() {
            std::unique_lock g(board.lock);
            board.open.erase(std::find(board.open.begin(), board.open.end(), &job));
            while (job.helpers != 0) board.wait(g);
        }
    };
    std::optional<Open> open;
    // Idle threads take the other replies at once. With none idle the first
    // reply goes alone: it may close the window, and then the helpers would
    // have valued the others for nothing.
    const std::optional<size_t> first = job.take();
    if (first && board->idle.load() > 0) open.emplace(*board, job);
    if (first) job.run(*this, *first);
    if (!stopped && job.remaining() > 0) {
        if (!open) open.emplace(*board, job);
        while (!stopped)
            if (const auto j = job.take()) job.run(*this, *j);
            else break;
    }
    open.reset();
    if (job.failed.load()) diag::panic("a search thread failed");
    const size_t used = job.limit.load();
    for (size_t j = 0; j < used; ++j) {
        const ReplyJob::Out& o = job.out[j];
        nodes += o.nodes;
        playouts += o.playouts;
        table_hits += o.table_hits;
        playout_hits += o.playout_hits;
        horizon |= o.horizon;
        if (!o.valued || o.stopped) {
            stopped = true;
            return false;
        }
        if (!fold.add(o.value, moves[j])) break;
    }
    return true;
}

std::optional<RootResult> Search::root(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth) {
    if (moves.empty()) diag::panic("an empty root move list");
    const int64_t margin = proof ? 0 : root_margin(b);
    const int64_t pref = root_preference(b);
    const bool use_prefetch = prefetch_leaves(b, moves, depth, 0);
    if (use_prefetch) prefetch->claim(0, *this);
    auto release = [&] {
        if (use_prefetch) prefetch->release();
    };
    RootResult r;
    r.best = moves[0];
    const int64_t F = child(b, moves[0], depth - 1, 1, -INF, INF);
    if (stopped) {
        release();
        return std::nullopt;
    }
    int64_t G = F;
    r.values.push_back(F);
    const bool damage_mode = !proof && damaging;
    int64_t D = damage_mode && damaging_root(b, moves[0]) ? F : -INF;
    for (size_t i = 1; i < moves.size(); ++i) {
        if (use_prefetch) prefetch->claim(i, *this);
        int64_t alpha;
        const bool dmg = damage_mode && damaging_root(b, moves[i]);
        if (damage_mode) alpha = dmg ? D - margin - 1 : std::max(G - margin, D + pref) - 1;
        else if (proof) alpha = G;
        else alpha = G - margin - 1;
        const int64_t v = child(b, moves[i], depth - 1, 1, alpha, INF);
        if (stopped) {
            release();
            return std::nullopt;
        }
        r.values.push_back(v);
        if (dmg) D = std::max(D, v);
        if (v > G) {
            G = v;
            r.best = moves[i];
        }
    }
    release();
    if (!proof) {
        const auto [idx, value] = root_pick(b, moves, r.values, margin, damage_mode);
        r.best = moves[idx];
        G = value;
    }
    r.value = G;
    r.first_value = F;
    return r;
}

std::optional<RootResult> Search::root_parallel(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth,
                                                uint32_t threads) {
    const size_t n = moves.size();
    std::atomic<size_t> next{0};
    std::mutex best_lock, values_lock;
    int64_t best_value = -INF, best_damaging = -INF;
    size_t best_index = SIZE_MAX;
    std::vector<std::optional<int64_t>> values(n);
    const int64_t margin = root_margin(b), pref = root_preference(b);
    const bool damage_mode = !proof && damaging;
    const bool margin_mode = !proof;
    std::vector<bool> dmg(n);
    for (size_t i = 0; i < n; ++i) dmg[i] = damage_mode && damaging_root(b, moves[i]);
    const PatchGlobals patch = patch_globals();
    const bool silent = i18n::SILENT.slot();
    // Each share's counts, copied out before its slot goes back to the pool:
    // once the pool is free another search may take the slots.
    struct Tally {
        uint64_t nodes = 0, playouts = 0, table_hits = 0, playout_hits = 0;
        bool stopped = false, horizon = false;
    };
    std::vector<Tally> tallies(threads);
    ReplyBoard board;
    const bool sharing = share_replies && !short_playouts;
    // Idle threads wait for other threads' leaves until every thread that
    // started has run out of root moves.
    const RootPool::Work share = [&](uint32_t t, Slot& slot) {
        set_patch_globals(patch);
        i18n::SILENT.slot() = silent;
        // A fresh search on the kept one's battle storage.
        Search fresh = sibling();
        fresh.ply_battles = std::move(slot.search.ply_battles);
        fresh.playout_battle = std::move(slot.search.playout_battle);
        slot.search = std::move(fresh);
        Search& s = slot.search;
        s.board = sharing ? &board : nullptr;
        if (slot.battle) *slot.battle = b;
        else slot.battle.emplace(b);
        const Battle& own = *slot.battle;
        if (s.board) {
            std::lock_guard g(board.lock);
            ++board.busy;
        }
        for (;;) {
            const size_t i = next.fetch_add(1);
            if (i >= n) break;
            int64_t bv, dv;
            size_t k;
            {
                std::lock_guard g(best_lock);
                bv = best_value;
                k = best_index;
                dv = best_damaging;
            }
            int64_t alpha = -INF;
            if (i != 0) {
                if (margin_mode)
                    alpha = damage_mode ? (dmg[i] ? dv - margin - 1 : std::max(bv - margin, dv + pref) - 1)
                                        : bv - margin - 1;
                else alpha = k >= i ? bv - 1 : bv;
            }
            const int64_t v = s.child(own, moves[i], depth - 1, 1, alpha, INF);
            if (s.stopped) break;
            {
                std::lock_guard g(values_lock);
                values[i] = v;
            }
            std::lock_guard g(best_lock);
            if ((i == 0 || v > alpha) && (v > best_value || (v == best_value && i < best_index))) {
                best_value = v;
                best_index = i;
            }
            if (dmg[i]) best_damaging = std::max(best_damaging, v);
        }
        if (s.board) {
            std::lock_guard g(board.lock);
            --board.busy;
            board.changed();
        }
        if (s.board && !s.stopped) board.help(s);
        tallies[t] = {s.nodes, s.playouts, s.table_hits, s.playout_hits, s.stopped, s.horizon};
        slot.release();
    };
    const bool ran = root_pool().run(threads, share);
    std::vector<Slot> slots;
    if (!ran) {
        // Another search holds the kept threads: this one starts its own.
        std::vector<diag::Thread> own;
        slots.resize(threads);
        for (uint32_t t = 0; t < threads; ++t) {
            try {
                own.push_back(diag::spawn_uncounted("max-root", [&, t] { share(t, slots[t]); }));
            } catch (const std::system_error& e) {
                diag::log(std::string("battle search: a thread cannot start: ") + e.what());
                share(t, slots[t]);
            }
        }
        bool failed = false;
        for (diag::Thread& t : own) failed |= !t.join();
        if (failed) diag::panic("a search thread failed");
    }
    for (const Tally& s : tallies) {  // a share left out counts nothing
        nodes += s.nodes;
        playouts += s.playouts;
        table_hits += s.table_hits;
        playout_hits += s.playout_hits;
        stopped |= s.stopped;
        horizon |= s.horizon;
    }
    if (stopped || best_index >= n) return std::nullopt;
    RootResult r;
    for (const auto& v : values) {
        if (!v) return std::nullopt;
        r.values.push_back(*v);
    }
    r.first_value = r.values[0];
    if (margin_mode) {
        const auto [idx, value] = root_pick(b, moves, r.values, margin, damage_mode);
        r.best = moves[idx];
        r.value = value;
    } else {
        r.best = moves[best_index];
        r.value = best_value;
    }
    return r;
}

}  // namespace rules::battle::max_ai
