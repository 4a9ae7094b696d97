#include "services/cloud/cloud.hpp"

#include <system_error>

#include "core/budget/budget.hpp"
#include "services/cloud/account.hpp"
#include "services/cloud/worker.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"

namespace cloud {

Cloud Cloud::start(std::unique_ptr<sync::Local> local, std::shared_ptr<http::Net> net, std::string base,
                   std::filesystem::path folder, Env env) {
    std::optional<std::string> key = account::load_key(folder);
    auto common = std::make_shared<Common>();
    common->shared.has_account = key.has_value();
    common->shared.status = key ? Status::Ready : Status::NoAccount;
    auto queue = std::make_shared<channel::Queue>();
    auto jobs = std::make_shared<channel::Sender>(queue);
    auto worker = std::make_shared<Worker>(env, common, std::move(local), std::move(net), std::move(base),
                                           std::move(folder), std::move(key));
    auto receiver = std::make_shared<channel::Receiver>(queue);
    try {
        diag::spawn_uncounted("morvek-cloud", [worker, receiver]() mutable {
            worker->run(*receiver);
            // The receiving end goes with the thread, so later sends fail.
            receiver.reset();
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("cloud: the worker thread does not start: ") + e.what());
    }
    // Without a thread the last receiving end goes here.
    receiver.reset();
    return Cloud(std::move(common), std::move(jobs), std::move(env));
}

void Cloud::send(Job job) const {
    job_queued(*common_);
    if (!jobs_->send(std::move(job))) job_done(*common_);
}

void Cloud::request(Job job) const {
    bool paused;
    {
        std::lock_guard g(common_->lock);
        paused = common_->shared.paused;
    }
    if (paused && job.background_sync()) {
        diag::log("cloud: " + job.text() + " skipped: paused after a failed sync");
        return;
    }
    send(std::move(job));
}

void Cloud::request_by_player(Job job) const {
    {
        std::lock_guard g(common_->lock);
        common_->shared.paused = false;
    }
    send(std::move(job));
}

namespace {

// While work is counted (a scripted run) the jobs sent so far land in the
// frame that asks next, however long the service takes.
void landed(Common& c, std::unique_lock<std::mutex>& held) {
    if (budget::counted()) c.idle.wait(held, [&] { return c.pending.load() == 0; });
}

}  // namespace

Shared Cloud::snapshot() const {
    std::unique_lock g(common_->lock);
    landed(*common_, g);
    return common_->shared;
}

std::pair<std::uint8_t, Status> Cloud::mark_of(std::string_view path) const {
    std::unique_lock g(common_->lock);
    landed(*common_, g);
    const Shared& s = common_->shared;
    auto it = s.states.find(std::string(path));
    return {it == s.states.end() ? std::uint8_t{3} : static_cast<std::uint8_t>(it->second), s.status};
}

bool Cloud::send_due_retry() const {
    std::optional<Job> due;
    {
        std::lock_guard g(common_->lock);
        auto& r = common_->frame_retry;
        if (!r || budget::now() < r->first) return false;
        due = std::move(r->second);
        r.reset();
    }
    send(std::move(*due));
    return true;
}

bool Cloud::finish(std::chrono::milliseconds limit) const {
    const Mono until = env_.now() + limit;
    for (;;) {
        if (common_->pending.load() == 0) return true;
        if (env_.now() >= until) return false;
        env_.sleep(std::chrono::milliseconds(20));
    }
}

}  // namespace cloud
