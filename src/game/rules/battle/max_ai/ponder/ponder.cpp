#include "game/rules/battle/max_ai/ponder/ponder.hpp"

#include <list>

#include "core/budget/budget.hpp"
#include "core/diag/thread.hpp"
#include "core/i18n/fill.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle::max_ai::ponder {

namespace {

// Job threads are not waited for while the game runs, but none outlives the
// orderly exit: the registry cancels and joins what is left.
class Registry {
public:
    ~Registry() { stop_all(); }

    bool start(std::string name, std::function<void()> fn) {
        std::lock_guard g(lock_);
        prune();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        try {
            threads_.push_back({diag::spawn_uncounted(std::move(name),
                                                      [fn = std::move(fn), finished] {
                                                          struct Mark {
                                                              std::atomic<bool>& f;
                                                              ~Mark() { f.store(true); }
                                                          } mark{*finished};
                                                          fn();
                                                      }),
                                finished});
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    void track(const std::shared_ptr<JobLimits>& l) {
        std::lock_guard g(lock_);
        limits_.push_back(l);
    }
    void stop_all() {
        std::list<Entry> threads;
        {
            std::lock_guard g(lock_);
            for (auto& w : limits_)
                if (auto l = w.lock()) l->cancel.store(true);
            limits_.clear();
            threads.swap(threads_);
        }
        for (Entry& e : threads) e.thread.join();
    }

private:
    struct Entry {
        diag::Thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void prune() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(limits_, [](const std::weak_ptr<JobLimits>& w) { return w.expired(); });
    }
    std::mutex lock_;
    std::list<Entry> threads_;
    std::vector<std::weak_ptr<JobLimits>> limits_;
};

Registry& registry() {
    static Registry r;
    return r;
}

template <class T>
void send(Channel<T>& c, T v) {
    std::lock_guard g(c.lock);
    c.value = std::move(v);
}

template <class T>
struct SenderGone {
    std::shared_ptr<Channel<T>> c;
    ~SenderGone() {
        std::lock_guard g(c->lock);
        c->gone = true;
    }
};

}  // namespace

bool start_job_thread(std::string name, std::function<void()> fn) {
    return registry().start(std::move(name), std::move(fn));
}

bool run_in_place(std::string, std::function<void()> fn) {
    fn();
    return true;
}

ThreadStarter job_starter() {
    return budget::counted() ? ThreadStarter(run_in_place) : ThreadStarter(start_job_thread);
}
void track(const std::shared_ptr<JobLimits>& limits) { registry().track(limits); }

Job::~Job() {
    if (limits) limits->cancel.store(true);
}

MaxThinker::MaxThinker(uint8_t side) : tables_(std::make_shared<MaxTables>()), side_(side) {}

void MaxThinker::start(Battle battle, const PatchGlobals& patch, const Key& key) {
    job_.reset();
    auto limits = std::make_shared<JobLimits>();
    auto channel = std::make_shared<Channel<std::optional<MaxReport>>>();
    MaxSettings settings = settings_;
    // Counted, the search stops at its nodes alone, never at a time.
    if (budget::counted()) {
        limits->budget_ns = NO_LIMIT;
        if (settings.node_budget == NO_LIMIT) settings.node_budget = COUNTED_NODES;
    }
    track(limits);
    const ThreadStarter& starter = starter_ ? starter_ : job_starter();
    const bool started =
        starter("max-ai", [battle = std::move(battle), patch, tables = tables_, limits, channel, settings]() mutable {
            SenderGone<std::optional<MaxReport>> gone{channel};
            set_patch_globals(patch);
            MaxSettings s = settings;
            s.parallel = true;
            std::optional<MaxReport> report = max_choice_with(battle, s, tables.get(), limits.get());
            send(*channel, std::move(report));
        });
    if (!started) return;
    Job j;
    j.results = std::move(channel);
    j.key = key;
    j.limits = std::move(limits);
    job_ = std::move(j);
}

void MaxThinker::think_ahead(const Battle& battle) {
    // Counted, nothing is thought ahead: each answer is searched when asked.
    if (budget::counted()) return;
    const PatchGlobals saved = patch_globals();
    bool& silent = i18n::SILENT.slot();
    const bool was_silent = silent;
    silent = true;
    Battle b = battle;
    b.log.clear();
    bool found = false;
    for (int i = 0; i < 16; ++i) {
        const auto a = acting(b);
        if (!a) break;
        if (uint8_t(b.fighters[*a].team) == side_) {
            found = true;
            break;
        }
        const std::vector<MaxMove> candidates = max_moves(b, *a, false);
        auto among = [&](const MaxMove& m) {
            return std::find(candidates.begin(), candidates.end(), m) != candidates.end();
        };
        MaxMove prediction = MaxMove::wait();
        const auto entry = tables_->tt_get(tables::max_key(b, side_));
        if (entry && entry->best && (entry->best->kind == MaxMove::Wait || among(*entry->best))) {
            prediction = *entry->best;
        } else if (const auto plan = b.plan(false); plan && among(MaxMove::of(*plan))) {
            prediction = MaxMove::of(*plan);
        }
        play_max_move(b, prediction);
    }
    const PatchGlobals predicted = patch_globals();
    set_patch_globals(saved);
    silent = was_silent;
    if (!found) return;
    set_patch_globals(predicted);
    const Key key = tables::max_key(b, side_);
    set_patch_globals(saved);
    if (job_ && job_->key == key) return;
    start(std::move(b), predicted, key);
}

std::optional<MaxMove> recorded_move(const Battle& battle) {
    const auto d = recording::hook::playback_max(battle.battle_no, battle.ai_moves);
    if (!d) return std::nullopt;
    switch (d->form) {
        case 0: return MaxMove::wait();
        case 1:
            // An entry naming no fighter of this battle is as good as none.
            if (d->first >= 7 || d->value >= battle.fighters.size()) return std::nullopt;
            return MaxMove::act(OptionKind(d->first), d->value);
        case 2:
            if (d->first >= 3 || d->second >= std::min<uint8_t>(battle.formation.columns, 6)) return std::nullopt;
            return MaxMove::step({formation::Row(d->first), d->second});
        case 4: return std::nullopt;
        default: return MaxMove::pass();
    }
}

MaxPoll MaxThinker::poll(const Battle& battle) {
    if (const auto a = acting(battle); a && uint8_t(battle.fighters[*a].team) == side_)
        if (const auto m = recorded_move(battle)) return {MaxPoll::Kind::Ready, MaxReport::direct(*m)};
    const Key key = tables::max_key(battle, side_);
    if (!job_ || !(job_->key == key)) {
        Battle copy = battle;
        copy.log.clear();
        start(std::move(copy), patch_globals(), key);
        if (!job_) return {MaxPoll::Kind::Fallback, std::nullopt};
    }
    Job& j = *job_;
    if (!j.cut) {
        j.cut = true;
        j.limits->lower_budget(std::max<uint64_t>(j.limits->elapsed_ns(), 150'000'000ull));
    }
    if (!j.report) {
        std::optional<std::optional<MaxReport>> got;
        bool gone;
        {
            std::lock_guard g(j.results->lock);
            got = std::move(j.results->value);
            j.results->value.reset();
            gone = j.results->gone;
        }
        if (!got && !gone) return {MaxPoll::Kind::Pending, std::nullopt};
        if (!got || !*got) {
            job_.reset();
            return {MaxPoll::Kind::Fallback, std::nullopt};
        }
        j.report = std::move(*got);
    }
    MaxReport r = std::move(*j.report);
    job_.reset();
    return {MaxPoll::Kind::Ready, std::move(r)};
}

void MaxThinker::rest() { job_.reset(); }

}  // namespace rules::battle::max_ai::ponder
