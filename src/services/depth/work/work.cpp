#include "services/depth/work/work.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/depth/depth.hpp"
#include "services/depth/fetch/fetch.hpp"
#include "formats/depth/model/model.hpp"
#include "core/diag/thread.hpp"

namespace depth::work {

namespace {

constexpr int WORKERS = 2;

void load(const std::filesystem::path& path, const std::optional<std::filesystem::path>& folder,
          std::shared_ptr<SharedJobs> jobs, Results::Sender results) {
    if (std::getenv("MORVEK_DEPTH_MODEL"))
        std::fprintf(stderr, "depth model %s: named by MORVEK_DEPTH_MODEL, loaded unchecked\n", path.c_str());
    std::optional<model::DepthModel> m = model::DepthModel::load(path);
    // Without a model the only receiver and sender end here: later submits
    // are refused and drains stay empty.
    if (!m) {
        fetch::refuse_broken(path);
        return;
    }
    auto shared = std::make_shared<const model::DepthModel>(std::move(*m));
    for (int i = 0; i < WORKERS; ++i) {
        try {
            diag::spawn_uncounted("depth-" + std::to_string(i), [shared, folder, jobs, results]() mutable {
                worker(std::move(shared), std::move(folder), std::move(jobs), std::move(results));
            }).detach();
        } catch (const std::system_error&) {
            // A worker that cannot start is left out.
        }
    }
}

// A loader thread with fresh channels; none when it cannot start.
std::optional<std::pair<Jobs::Sender, Results::Receiver>> launch(const std::filesystem::path& model,
                                                                 const std::optional<std::filesystem::path>& folder) {
    auto [job_tx, job_rx] = Jobs::make();
    auto [result_tx, result_rx] = Results::make();
    auto shared = std::make_shared<SharedJobs>();
    shared->jobs = std::move(job_rx);
    try {
        diag::spawn("depth-load", [model, folder, shared = std::move(shared), tx = std::move(result_tx)]() mutable {
            load(model, folder, std::move(shared), std::move(tx));
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return std::pair{std::move(job_tx), std::move(result_rx)};
}

}  // namespace

void worker(std::shared_ptr<const model::DepthModel> model, std::optional<std::filesystem::path> folder,
            std::shared_ptr<SharedJobs> jobs, Results::Sender results) {
    // Background work: the lowest priority of the thread itself.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    for (;;) {
        std::optional<queue::Job> job;
        {
            std::lock_guard g(jobs->lock);
            job = jobs->jobs.recv();
        }
        if (!job) return;
        std::vector<queue::Card> cards = cards_for(*model, job->picture, folder);
        if (!results.send({std::move(cards), job->key})) return;
    }
}

std::optional<Service> Service::start(const std::filesystem::path& model,
                                      const std::optional<std::filesystem::path>& folder) {
    const uint64_t downloads = fetch::downloads();
    auto channels = launch(model, folder);
    if (!channels) return std::nullopt;
    Service s;
    s.jobs = std::move(channels->first);
    s.results = std::move(channels->second);
    s.folder_ = folder;
    s.downloads_ = downloads;
    return s;
}

void Service::revive() {
    if (answer_inline || jobs.open() || fetch::downloads() == downloads_) return;
    const std::optional<std::filesystem::path> model = fetch::model_file();
    if (!model) return;
    const uint64_t downloads = fetch::downloads();
    auto fresh = launch(*model, folder_);
    if (!fresh) return;  // tried again at the next drain
    downloads_ = downloads;
    for (queue::Job& job : jobs.reclaim()) fresh->first.send(std::move(job));
    jobs = std::move(fresh->first);
    results = std::move(fresh->second);
}

bool Service::submit(queue::Job job) {
    if (answer_inline) {
        if (!*answer_inline) return false;
        held_.push_back(std::move(job));
    } else if (!jobs.send(std::move(job))) {
        return false;
    }
    ++pending;
    return true;
}

std::vector<queue::Done> Service::drain() {
    std::vector<queue::Done> out;
    if (answer_inline) {
        while (!held_.empty()) {
            queue::Job job = std::move(held_.front());
            held_.pop_front();
            out.push_back({(*answer_inline)(job), job.key});
        }
    } else {
        while (std::optional<queue::Done> d = results.try_recv()) out.push_back(std::move(*d));
        revive();
    }
    for (size_t i = 0; i < out.size() && pending > 0; ++i) --pending;
    return out;
}

}  // namespace depth::work
