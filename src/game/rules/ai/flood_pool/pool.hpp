// The planner pool: route plans of AI armies computed on worker threads
// while the frame goes on. A plan is handed back as a ticket and applied on
// the main thread in dispatch order, so the game's outcome never depends on
// how fast the workers are. A waiter whose job no worker has taken yet
// computes it itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/rules/ai/window/window.hpp"
#include "game/rules/map/tile_map.hpp"

namespace rules::ai::flood_pool {

// Maps below this many cells plan on the main thread without copying grids.
inline constexpr size_t POOL_CELLS = 40000;

struct Options {
    bool window = false;
    int32_t radius = 64;
    bool direct = false;
    bool operator==(const Options&) const = default;
};

using Target = window::Target;

// The cost grid is shared, not copied: the map's grids never change while
// a plan is out.
using Costs = std::shared_ptr<const std::vector<uint16_t>>;

struct PlanInput {
    map::TileMap map;  // only its size and layout are read
    Costs costs;
    std::vector<uint16_t> mask;
    std::vector<Target> targets;
    map::Cell from{};
    std::vector<map::Cell> blocked;
    uint32_t tag = 0;
    Options options;
};

struct PlanOutput {
    std::vector<uint8_t> strides;
    std::optional<std::vector<map::Cell>> path;
    bool found = false;
    std::pair<int32_t, int32_t> first{};
    uint32_t tag = 0;
    bool operator==(const PlanOutput&) const = default;
};

struct Queued {
    PlanInput input;
};
struct Running {};
struct Done {
    std::unique_ptr<PlanOutput> output;
    std::exception_ptr failure;
};
struct Taken {};
using State = std::variant<Queued, Running, Done, Taken>;

struct Job {
    std::mutex mutex;
    std::condition_variable changed;
    State state;

    explicit Job(PlanInput in) : state(Queued{std::move(in)}) {}
    // Runs the job on a worker; leaves a job the waiter took alone (false).
    bool run();
};

class Ticket {
public:
    static Ticket ready(PlanOutput out);
    static Ticket pending(std::shared_ptr<Job> job);

    bool is_ready() const { return std::holds_alternative<PlanOutput>(value_); }
    // The plan; computes it here when no worker has started it; re-raises a
    // worker's failure.
    PlanOutput wait();

private:
    PlanOutput wait_now();
    std::variant<PlanOutput, std::shared_ptr<Job>> value_;
};

// Gives the input's mask back for later plans.
PlanOutput compute(PlanInput in);
PlanOutput compute_with(const map::TileMap& m, const std::vector<uint16_t>& costs, const std::vector<uint16_t>& mask,
                        const std::vector<Target>& targets, map::Cell from, const std::vector<map::Cell>& blocked,
                        uint32_t tag, const Options& options);

// Queues the job when the grid has at least POOL_CELLS cells, workers are
// active and the pool runs; otherwise computes at once.
Ticket dispatch(PlanInput in);

// Planning masks of the given size, all 1, recycled: a plan's mask is handed
// back when it is computed, so masks keep their warm pages instead of
// being freed on a worker and allocated afresh on the main thread.
std::vector<uint16_t> take_mask(size_t cells);
void give_back(std::vector<uint16_t> mask);

// Workers allowed to take jobs.
extern std::atomic<uint32_t> ACTIVE;
// Plans the workers computed since the process started.
extern std::atomic<uint64_t> WORKER_PLANS;

// "MORVEK_PLAN_THREADS" as given: a decimal whole number with an optional
// "+", white space around it allowed, capped at 7; none otherwise.
std::optional<uint32_t> parse_threads(std::string_view text);
// The setting, read once per process.
std::optional<uint32_t> env_threads();
// The processor cores the system reports, read once; may be 0.
uint32_t cores();
// The setting, else min(cores − 1, 7).
uint32_t thread_count();
// How many plans may wait before the oldest is applied: 2 × max(T, 1) + 2.
size_t outstanding_cap();

// The active count a slice wants (cells of the map, its longer side, the
// smoothed plans per slice, the fast-AI switch); capped by thread_count().
uint32_t wanted_active(int64_t width, int64_t height, double avg_plans, bool fast_ai);
// The same for a given core count and setting.
uint32_t wanted_for(int64_t width, int64_t height, double avg_plans, bool fast_ai, uint32_t cores,
                    std::optional<uint32_t> setting);
// When set, the active count whatever the slices want; comparisons of
// counts in tests and benchmarks hold it (support/game/rules/ai/fix_active.hpp).
extern std::optional<uint32_t> FIXED_ACTIVE;
// Publishes the active count and wakes the workers when it changed.
void set_active(uint32_t n);

// Stops and joins the workers (the orderly exit runs it).
void shutdown();

}  // namespace rules::ai::flood_pool
