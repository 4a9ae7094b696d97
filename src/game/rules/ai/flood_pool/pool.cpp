#include "game/rules/ai/flood_pool/pool.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/thread.hpp"
#include "game/rules/ai/direct/path.hpp"
#include "game/rules/map/flood_within.hpp"

namespace rules::ai::flood_pool {

std::atomic<uint32_t> ACTIVE{0};
std::atomic<uint64_t> WORKER_PLANS{0};
std::optional<uint32_t> FIXED_ACTIVE;

namespace {

bool same_cell(const Target& t, map::Cell c) { return t.x == c.first && t.y == c.second; }

std::vector<uint8_t> strides_of(const map::TileMap& m, map::Cell from, const std::vector<map::Cell>& path) {
    std::vector<uint8_t> out;
    out.reserve(path.size());
    map::Cell prev = from;
    for (map::Cell c : path) {
        out.push_back(m.grid == map::Grid::Square && c.first != prev.first && c.second != prev.second ? 3 : 2);
        prev = c;
    }
    return out;
}

PlanOutput found_path(const map::TileMap& m, map::Cell from, std::vector<map::Cell> path, uint32_t tag) {
    PlanOutput out;
    out.tag = tag;
    out.strides = strides_of(m, from, path);
    out.found = true;
    out.first = {path[0].first - from.first, path[0].second - from.second};
    out.path = std::move(path);
    return out;
}

bool listed(const std::vector<map::Cell>& cells, map::Cell c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// The one target a direct search may take: none when two differ or none is
// valid.
std::optional<map::Cell> single_target(const map::TileMap& m, const std::vector<uint16_t>& costs,
                                       const std::vector<Target>& targets, map::Cell from) {
    std::optional<map::Cell> one;
    for (const Target& t : targets) {
        if (!m.inside(t.x, t.y) || same_cell(t, from) || costs[m.index(t.x, t.y)] == 0) continue;
        map::Cell c{t.x, t.y};
        if (one && *one != c) return std::nullopt;
        one = c;
    }
    return one;
}

std::vector<map::Goal> goals_of(const std::vector<Target>& targets) {
    std::vector<map::Goal> goals;
    goals.reserve(targets.size());
    for (const Target& t : targets) goals.push_back({t.x, t.y, static_cast<uint32_t>(std::max(t.weight, 0))});
    return goals;
}

}  // namespace

PlanOutput compute_with(const map::TileMap& m, const std::vector<uint16_t>& costs, const std::vector<uint16_t>& mask,
                        const std::vector<Target>& targets, map::Cell from, const std::vector<map::Cell>& blocked,
                        uint32_t tag, const Options& options) {
    const size_t n = m.cell_count();
    if (costs.size() < n || mask.size() < n) diag::panic("plan grids cover the map");
    if (options.direct && !targets.empty()) {
        if (auto one = single_target(m, costs, targets, from); one && !listed(blocked, *one)) {
            if (listed(blocked, from)) {
                PlanOutput out;
                out.tag = tag;
                out.path = std::vector<map::Cell>{};
                return out;
            }
            std::vector<map::Cell> p = direct::path(m, costs, mask, *one, from, blocked);
            if (!p.empty()) return found_path(m, from, std::move(p), tag);
        }
    }
    map::FloodField field;
    if (options.window) {
        // The mask closed outside the window, without a copy of it.
        const window::Window w = window::around(m, from, options.radius);
        const uint32_t e = window::step_estimate(costs);
        field = map::flood_within(m, costs, mask, goals_of(window::seeds_in(m, costs, targets, w, e)), from, w.x0, w.x1,
                                  w.y0, w.y1);
    } else {
        field = m.flood_maps(costs, mask, goals_of(targets), from);
    }
    for (map::Cell c : blocked)
        if (m.inside(c.first, c.second)) field.field[m.index(c.first, c.second)] = 0;
    if (field.seeds > 0) {
        std::vector<map::Cell> p = m.descend(field.field, from);
        if (!p.empty()) return found_path(m, from, std::move(p), tag);
    }
    PlanOutput out;
    out.tag = tag;
    return out;
}

namespace {

// Enough for every plan that may be out at once.
constexpr size_t KEPT_MASKS = 24;

struct Masks {
    std::mutex mutex;
    std::vector<std::vector<uint16_t>> kept;
};
// Leaked like the pool: a worker may hand a mask back during the exit.
Masks& masks() {
    static Masks* m = new Masks;
    return *m;
}

// Gives the mask back however the computation ends.
struct MaskReturn {
    std::vector<uint16_t>& mask;
    ~MaskReturn() { give_back(std::move(mask)); }
};

}  // namespace

std::vector<uint16_t> take_mask(size_t cells) {
    std::vector<uint16_t> out;
    {
        Masks& m = masks();
        std::lock_guard lock(m.mutex);
        if (!m.kept.empty()) {
            out = std::move(m.kept.back());
            m.kept.pop_back();
        }
    }
    out.assign(cells, 1);
    return out;
}

void give_back(std::vector<uint16_t> mask) {
    if (mask.capacity() == 0) return;
    Masks& m = masks();
    std::lock_guard lock(m.mutex);
    if (m.kept.size() < KEPT_MASKS) m.kept.push_back(std::move(mask));
}

PlanOutput compute(PlanInput in) {
    MaskReturn back{in.mask};
    if (!in.costs) diag::panic("a plan without its cost grid");
    return compute_with(in.map, *in.costs, in.mask, in.targets, in.from, in.blocked, in.tag, in.options);
}

bool Job::run() {
    PlanInput in;
    {
        std::lock_guard lock(mutex);
        auto* q = std::get_if<Queued>(&state);
        if (!q) return false;
        in = std::move(q->input);
        state = Running{};
    }
    Done done;
    try {
        done.output = std::make_unique<PlanOutput>(compute(std::move(in)));
    } catch (...) {
        done.failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex);
        state = std::move(done);
    }
    changed.notify_all();
    return true;
}

Ticket Ticket::ready(PlanOutput out) {
    Ticket t;
    t.value_ = std::move(out);
    return t;
}

Ticket Ticket::pending(std::shared_ptr<Job> job) {
    Ticket t;
    t.value_ = std::move(job);
    return t;
}

PlanOutput Ticket::wait() {
    return frame_probe::time(frame_probe::Stage::ai_flood_wait, [&] { return wait_now(); });
}

PlanOutput Ticket::wait_now() {
    if (auto* out = std::get_if<PlanOutput>(&value_)) return std::move(*out);
    Job& job = *std::get<std::shared_ptr<Job>>(value_);
    std::unique_lock lock(job.mutex);
    for (;;) {
        if (auto* q = std::get_if<Queued>(&job.state)) {
            PlanInput in = std::move(q->input);
            job.state = Running{};
            lock.unlock();
            PlanOutput out = compute(std::move(in));
            lock.lock();
            job.state = Taken{};
            return out;
        }
        if (std::holds_alternative<Running>(job.state)) {
            job.changed.wait(lock);
            continue;
        }
        if (auto* d = std::get_if<Done>(&job.state)) {
            Done done = std::move(*d);
            job.state = Taken{};
            lock.unlock();
            if (done.failure) std::rethrow_exception(done.failure);
            return std::move(*done.output);
        }
        diag::panic("internal error: entered unreachable code: a planner's result is taken once");
    }
}

std::optional<uint32_t> parse_threads(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(c - '0'), 1000);
    }
    return static_cast<uint32_t>(std::min<uint64_t>(v, 7));
}

std::optional<uint32_t> env_threads() {
    static const std::optional<uint32_t> setting = [] {
        const char* v = std::getenv("MORVEK_PLAN_THREADS");
        if (!v) return std::optional<uint32_t>();
        std::optional<uint32_t> n = parse_threads(v);
        if (!n) diag::log("MORVEK_PLAN_THREADS is not a whole number; planner threads follow the core count");
        return n;
    }();
    return setting;
}

uint32_t cores() {
    static const uint32_t n = std::thread::hardware_concurrency();
    return n;
}

uint32_t thread_count() {
    if (auto s = env_threads()) return *s;
    const uint32_t c = cores();
    return c == 0 ? 0 : std::min<uint32_t>(c - 1, 7);
}

size_t outstanding_cap() { return 2 * size_t{std::max<uint32_t>(thread_count(), 1)} + 2; }

uint32_t wanted_active(int64_t width, int64_t height, double avg, bool fast_ai) {
    if (FIXED_ACTIVE) return std::min(*FIXED_ACTIVE, thread_count());
    return wanted_for(width, height, avg, fast_ai, cores(), env_threads());
}

uint32_t wanted_for(int64_t width, int64_t height, double avg, bool fast_ai, uint32_t cores,
                    std::optional<uint32_t> setting) {
    const int64_t cells = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
    const uint32_t count = setting ? *setting : cores == 0 ? 0 : std::min<uint32_t>(cores - 1, 7);
    uint32_t wanted;
    if (cells / 64 <= 624) wanted = 0;
    else if (setting) wanted = *setting;
    else if (!(avg > 0) || cores < 2) wanted = 0;
    else {
        const uint32_t cap = std::min<uint32_t>(cores - 1, 7);
        if (fast_ai) {
            const int64_t side = std::max(width, height);
            const uint32_t s = side < 201 ? 6 : side < 401 ? 4 : 2;
            const double third = std::floor(avg / 3);
            const uint32_t by_avg = third >= 7 ? 7 : static_cast<uint32_t>(std::max(third, 0.0));
            wanted = std::min({by_avg, cap, s});
        } else {
            const double l = std::round(std::log2(avg * static_cast<double>(cells) / 100000.0));
            const uint32_t by_log = !(l > 0) ? 0 : l >= 7 ? 7 : static_cast<uint32_t>(l);
            wanted = std::min(cap, by_log);
        }
    }
    return std::min(wanted, count);
}

namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> jobs;
    bool stopping = false;
    std::vector<diag::Thread> workers;

    std::shared_ptr<Job> next(uint32_t index) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || (index < ACTIVE.load() && !jobs.empty()); });
        if (stopping) return nullptr;
        std::shared_ptr<Job> j = std::move(jobs.front());
        jobs.pop_front();
        return j;
    }
};

std::mutex START;
// Leaked on purpose: workers may still hold it while statics are destroyed.
Pool* POOL = nullptr;
bool TRIED = false;

Pool* pool() {
    std::lock_guard lock(START);
    if (TRIED) return POOL;
    TRIED = true;
    const uint32_t n = thread_count();
    if (n == 0) return nullptr;
    auto* p = new Pool;
    for (uint32_t i = 0; i < n; ++i) {
        try {
            p->workers.push_back(diag::spawn_uncounted("morvek-planner-" + std::to_string(i), [p, i] {
                while (std::shared_ptr<Job> job = p->next(i))
                    if (job->run()) WORKER_PLANS.fetch_add(1);
            }));
        } catch (const std::system_error&) {
            // A thread that cannot start is left out.
        }
    }
    if (p->workers.empty()) {
        delete p;
        return nullptr;
    }
    POOL = p;
    std::atexit(shutdown);
    return POOL;
}

}  // namespace

void shutdown() {
    Pool* p;
    {
        std::lock_guard lock(START);
        p = POOL;
    }
    if (!p) return;
    {
        std::lock_guard lock(p->mutex);
        if (p->stopping) return;
        p->stopping = true;
    }
    p->wake.notify_all();
    for (diag::Thread& t : p->workers) t.join();
    p->workers.clear();
}

void set_active(uint32_t n) {
    const uint32_t old = ACTIVE.exchange(n);
    if (old == n) return;
    Pool* p;
    {
        std::lock_guard lock(START);
        p = POOL;
    }
    if (!p) return;
    std::lock_guard lock(p->mutex);
    p->wake.notify_all();
}

Ticket dispatch(PlanInput in) {
    if (in.costs && in.costs->size() >= POOL_CELLS && ACTIVE.load() != 0) {
        if (Pool* p = pool()) {
            auto job = std::make_shared<Job>(std::move(in));
            {
                std::lock_guard lock(p->mutex);
                if (!p->stopping) p->jobs.push_back(job);
            }
            p->wake.notify_all();
            return Ticket::pending(std::move(job));
        }
    }
    return Ticket::ready(compute(std::move(in)));
}

}  // namespace rules::ai::flood_pool
