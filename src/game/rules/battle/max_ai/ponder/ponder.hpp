// Thinking ahead in the background: a thinker per side the search AI plays
// searches on a "max-ai" thread while the human chooses, and answers each
// frame's poll without blocking; and the "max-quick" thread that plays a
// whole battle out with the search AI on both sides.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "game/rules/battle/max_ai/max_ai.hpp"

namespace rules::battle::max_ai::ponder {

// A one-message channel: nothing yet, a value, or the sender gone.
template <class T>
struct Channel {
    std::mutex lock;
    std::optional<T> value;
    bool gone = false;
};

struct Job {
    std::shared_ptr<Channel<std::optional<MaxReport>>> results;
    Key key;
    std::optional<MaxReport> report;
    std::shared_ptr<JobLimits> limits;
    bool cut = false;

    Job() = default;
    Job(Job&&) = default;
    Job& operator=(Job&&) = default;
    ~Job();
};

struct MaxPoll {
    enum class Kind : uint8_t { Pending, Ready, Fallback } kind = Kind::Pending;
    std::optional<MaxReport> report;
};

// Starts a thread running fn; false when it could not be started.
using ThreadStarter = std::function<bool(std::string name, std::function<void()> fn)>;

// The nodes a thinking search takes under counted budgets, in place of its
// time: answers and the frames they come in hold on any machine.
inline constexpr uint64_t COUNTED_NODES = 20000;

class MaxThinker {
public:
    explicit MaxThinker(uint8_t side);

    void start(Battle battle, const PatchGlobals& patch, const Key& key);
    void think_ahead(const Battle& battle);
    MaxPoll poll(const Battle& battle);
    void rest();

    uint8_t side() const { return side_; }
    bool has_job() const { return job_.has_value(); }
    const std::optional<Job>& job() const { return job_; }
    MaxTables& tables() { return *tables_; }
    // Tests replace how threads start (a failing start, say).
    void set_starter(ThreadStarter s) { starter_ = std::move(s); }
    // Tests and replays pin the search budget in nodes, so answers do not
    // depend on the clock.
    void set_settings(const MaxSettings& s) { settings_ = s; }

private:
    std::optional<Job> job_;
    std::shared_ptr<MaxTables> tables_;
    uint8_t side_;
    MaxSettings settings_ = MaxSettings::thinking();
    // None: job threads, or the job in place under counted budgets.
    ThreadStarter starter_;
};

// The recorded move of the battle's next AI move, when a replay holds a
// decodable one.
std::optional<MaxMove> recorded_move(const Battle& battle);

// Starts a job thread through the registry that joins them at exit.
bool start_job_thread(std::string name, std::function<void()> fn);
// Runs the job at once on the calling thread.
bool run_in_place(std::string name, std::function<void()> fn);
// The job threads in play; under counted budgets the job in place, so its
// answer is there at the first poll whatever the machine's pace.
ThreadStarter job_starter();
// Registers a job's limits so that the end of the process can cancel it.
void track(const std::shared_ptr<JobLimits>& limits);

}  // namespace rules::battle::max_ai::ponder
