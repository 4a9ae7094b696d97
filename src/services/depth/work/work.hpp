// The depth card service: a loader thread that loads the model and starts
// two background workers, a job channel to them and a result channel back
// that the main thread drains every frame without waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "formats/depth/queue/queue.hpp"
#include "services/depth/work/channel.hpp"

namespace depth::model {
class DepthModel;
}

namespace depth::work {

using Jobs = Channel<queue::Job>;
using Results = Channel<queue::Done>;

// The job receiver all workers take turns on.
struct SharedJobs {
    std::mutex lock;
    Jobs::Receiver jobs;
};

class Service {
public:
    using Worker = std::function<std::vector<queue::Card>(const queue::Job&)>;

    Jobs::Sender jobs;
    Results::Receiver results;
    // The jobs the caller keeps in flight.
    uint64_t limit = 4;
    // Jobs sent and not yet drained.
    uint64_t pending = 0;
    // When set, no threads: the function answers the jobs by the next drain
    // (an empty one refuses every job). Callers' tests set it.
    std::optional<Worker> answer_inline;

    // None when the loader thread cannot be started.
    static std::optional<Service> start(const std::filesystem::path& model,
                                        const std::optional<std::filesystem::path>& folder);

    // False when no worker can ever take the job (it is dropped).
    bool submit(queue::Job job);
    // Every result available now, in arrival order. A service whose model
    // did not load answers nothing; once a later download brings a model,
    // the drain starts it again, with the jobs that were left unanswered.
    std::vector<queue::Done> drain();

private:
    void revive();

    std::deque<queue::Job> held_;
    std::optional<std::filesystem::path> folder_;
    // The model downloads finished when the loader last started.
    uint64_t downloads_ = 0;
};

// One worker's loop: jobs in turn, cards out, until either channel closes.
void worker(std::shared_ptr<const model::DepthModel> model, std::optional<std::filesystem::path> folder,
            std::shared_ptr<SharedJobs> jobs, Results::Sender results);

}  // namespace depth::work
