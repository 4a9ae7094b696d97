#include "authoring/studio/worker.hpp"

#include <exception>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "authoring/pack_tools/check/check.hpp"

namespace studio::worker {

base::Result<build::Fast, std::string> Real::fast(build::Job job) { return build::run_fast(std::move(job)); }
pack::diag::Report Real::check(const pack::load::Package& package) { return pack_tools::check::check(package); }
std::optional<std::vector<pack_tools::reach::Site>> Real::unreached(const pack::load::Package& package,
                                                                    const std::string& map) {
    return build::unreached_stage(package, map);
}

namespace {

bool waiting(Channels& c) {
    std::lock_guard g(c.lock);
    return !c.requests.empty();
}

// A request's last result drops the busy token with it, under one lock:
// whoever sees the builds idle finds the result already posted.
void put(Channels& c, Done done, bool last = false) {
    {
        std::lock_guard g(c.lock);
        c.results.push_back(std::move(done));
        if (last && c.requests.empty()) c.busy.release();
    }
    c.results_moved.notify_all();
}

}  // namespace

void serve(Channels& c, Stages& stages) {
    std::optional<std::pair<std::uint64_t, build::Job>> pending;
    for (;;) {
        std::pair<std::uint64_t, build::Job> request;
        {
            std::unique_lock g(c.lock);
            if (!pending) {
                if (c.requests.empty()) c.busy.release();
                c.requests_moved.wait(g, [&] { return c.handle_gone || !c.requests.empty(); });
                if (c.requests.empty()) break;
                pending = std::move(c.requests.front());
                c.requests.pop_front();
            }
            // Overtaken requests are dropped unbuilt.
            while (!c.requests.empty()) {
                pending = std::move(c.requests.front());
                c.requests.pop_front();
            }
            request = std::move(*pending);
            pending.reset();
        }
        const std::uint64_t generation = request.first;
        auto fast = stages.fast(std::move(request.second));
        if (!fast) {
            put(c, Done{Done::Fast{generation, base::err(std::move(fast).error())}}, true);
            continue;
        }
        std::shared_ptr<const pack::load::Package> package = fast.value().package;
        const std::optional<std::string> map = fast.value().map;
        put(c, Done{Done::Fast{generation, std::make_unique<build::Fast>(std::move(fast).value())}}, !package);
        if (waiting(c) || !package) continue;
        pack::diag::Report report = stages.check(*package);
        if (waiting(c)) continue;
        std::optional<std::vector<pack_tools::reach::Site>> unreached;
        if (map) unreached = stages.unreached(*package, *map);
        put(c, Done{Done::Slow{generation, build::Slow{std::move(report), map, std::move(unreached)}}}, true);
    }
    std::lock_guard g(c.lock);
    c.thread_gone = true;
    c.busy.release();
    c.results_moved.notify_all();
}

Worker Worker::start() { return start_with(std::make_unique<Real>()); }

Worker Worker::start_with(std::unique_ptr<Stages> stages) {
    Worker w;
    w.channels_ = std::make_shared<Channels>();
    try {
        auto thread = diag::spawn_uncounted("studio-build", [channels = w.channels_,
                                                             stages = std::shared_ptr<Stages>(std::move(stages))] {
            serve(*channels, *stages);
        });
        thread.detach();
    } catch (const std::exception& e) {
        w.start_error_ = std::string("the studio's build thread does not start: ") + e.what();
        diag::log("studio: " + *w.start_error_);
        std::lock_guard g(w.channels_->lock);
        w.channels_->thread_gone = true;
    }
    return w;
}

Worker::~Worker() { close(); }

void Worker::close() {
    if (!channels_) return;
    {
        std::lock_guard g(channels_->lock);
        channels_->handle_gone = true;
        channels_->requests.clear();
    }
    channels_->requests_moved.notify_all();
    channels_.reset();
}

void Worker::send(std::uint64_t generation, build::Job job) {
    if (!channels_) return;
    {
        std::lock_guard g(channels_->lock);
        if (channels_->thread_gone) return;
        channels_->requests.emplace_back(generation, std::move(job));
        if (!channels_->busy) channels_->busy = diag::Busy("studio-build");
    }
    channels_->requests_moved.notify_all();
}

std::optional<Done> Worker::try_recv() {
    if (!channels_) return std::nullopt;
    std::lock_guard g(channels_->lock);
    if (channels_->results.empty()) return std::nullopt;
    Done d = std::move(channels_->results.front());
    channels_->results.pop_front();
    return d;
}

std::optional<Done> Worker::recv_timeout(std::chrono::milliseconds wait) {
    if (!channels_) return std::nullopt;
    std::unique_lock g(channels_->lock);
    const auto ready = [&] { return !channels_->results.empty() || channels_->thread_gone; };
    if (wait >= std::chrono::hours(24 * 365)) channels_->results_moved.wait(g, ready);
    else channels_->results_moved.wait_for(g, wait, ready);
    if (channels_->results.empty()) return std::nullopt;
    Done d = std::move(channels_->results.front());
    channels_->results.pop_front();
    return d;
}

}  // namespace studio::worker
