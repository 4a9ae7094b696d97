// Stand-in for depth::work: the service's limit, pending count, submit and drain are real over a worker a test hands in; start is a placeholder that gives a service whose model never loads (submit refuses every job).
#include "depth/work/work.hpp"

namespace depth::work {

std::optional<Service> Service::start(const std::filesystem::path&, const std::optional<std::filesystem::path>&) {
    // No depth runtime yet: the model never loads.
    return Service();
}

Service Service::with_worker(Worker worker) {
    Service s;
    s.worker_ = std::move(worker);
    return s;
}

bool Service::submit(queue::Job job) {
    if (!worker_) return false;
    jobs_.push_back(std::move(job));
    ++pending;
    return true;
}

std::vector<queue::Done> Service::drain() {
    std::vector<queue::Done> out;
    while (!jobs_.empty()) {
        queue::Job job = std::move(jobs_.front());
        jobs_.pop_front();
        out.push_back({worker_(job), job.key});
        if (pending > 0) --pending;
    }
    return out;
}

}  // namespace depth::work
