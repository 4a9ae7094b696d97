// The studio's build thread: it always builds the newest request, drops the
// requests a newer one overtakes while queued, and gives up the slow half of
// a build as soon as a newer request waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/result.hpp"
#include "core/diag/jobs.hpp"
#include "authoring/studio/build.hpp"

namespace studio::worker {

struct Done {
    struct Fast {
        std::uint64_t generation = 0;
        base::Result<std::unique_ptr<build::Fast>, std::string> result;
    };
    struct Slow {
        std::uint64_t generation = 0;
        build::Slow slow;
    };
    std::variant<Fast, Slow> what;
};

class Stages {
public:
    virtual ~Stages() = default;
    virtual base::Result<build::Fast, std::string> fast(build::Job job) = 0;
    virtual pack::diag::Report check(const pack::load::Package& package) = 0;
    virtual std::optional<std::vector<pack_tools::reach::Site>> unreached(const pack::load::Package& package,
                                                                          const std::string& map) = 0;
};

class Real final : public Stages {
public:
    base::Result<build::Fast, std::string> fast(build::Job job) override;
    pack::diag::Report check(const pack::load::Package& package) override;
    std::optional<std::vector<pack_tools::reach::Site>> unreached(const pack::load::Package& package,
                                                                  const std::string& map) override;
};

// Both channels between the handle and the thread.
struct Channels {
    std::mutex lock;
    std::condition_variable requests_moved;
    std::condition_variable results_moved;
    std::deque<std::pair<std::uint64_t, build::Job>> requests;
    std::deque<Done> results;
    bool handle_gone = false;
    bool thread_gone = false;
    // Held from a request's sending until the thread waits with every
    // result it owes posted.
    diag::Busy busy;
};

void serve(Channels& channels, Stages& stages);

class Worker {
public:
    // A thread that cannot start is logged and leaves a handle without
    // builds; the studio goes on.
    static Worker start();
    static Worker start_with(std::unique_ptr<Stages> stages);

    Worker(Worker&&) noexcept = default;
    ~Worker();

    void send(std::uint64_t generation, build::Job job);
    std::optional<Done> try_recv();
    std::optional<Done> recv_timeout(std::chrono::milliseconds wait);
    // Why there is no build thread, when it did not start.
    const std::optional<std::string>& start_error() const { return start_error_; }

private:
    Worker() = default;
    void close();
    std::shared_ptr<Channels> channels_;
    std::optional<std::string> start_error_;
};

}  // namespace studio::worker
