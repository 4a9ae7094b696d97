// Stand-in for depth::work: the service's limit, pending count, submit and drain are real over a worker a test hands in; start is a placeholder that gives a service whose model never loads (submit refuses every job).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "depth/queue/queue.hpp"

namespace depth::work {

class Service {
public:
    using Worker = std::function<std::vector<queue::Card>(const queue::Job&)>;

    // The jobs the caller keeps in flight.
    uint64_t limit = 4;
    // Jobs sent and not yet drained.
    uint64_t pending = 0;

    static std::optional<Service> start(const std::filesystem::path& model,
                                        const std::optional<std::filesystem::path>& folder);
    // A service whose jobs the worker answers by the next drain.
    static Service with_worker(Worker worker);

    // False when no worker can ever take the job (it is dropped).
    bool submit(queue::Job job);
    // Every result available now, in arrival order.
    std::vector<queue::Done> drain();

private:
    Worker worker_;
    std::deque<queue::Job> jobs_;
};

}  // namespace depth::work
