#include "services/cloud/worker.hpp"

#include "services/cloud/account.hpp"
#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/withheld.hpp"

namespace cloud {

namespace {

constexpr std::chrono::seconds IDLE_WAIT{86400};

template <class T>
api::Done failed(api::Answer<T>& a) {
    return base::err(std::move(a).error());
}

}  // namespace

Worker::Worker(Env env, std::shared_ptr<Common> common, std::unique_ptr<sync::Local> local,
               std::shared_ptr<http::Net> net, std::string base, std::filesystem::path dir,
               std::optional<std::string> key)
    : env_(std::move(env)), common_(std::move(common)), local_(std::move(local)), net_(std::move(net)),
      base_(std::move(base)), dir_(std::move(dir)), key_(std::move(key)) {
    if (key_) diag::withhold(*key_, "<key>");
}

void Worker::run(channel::Receiver& jobs) {
    for (;;) {
        if (retry_ && env_.now() >= retry_->due) {
            Job job = std::move(retry_->job);
            retry_.reset();
            perform(job, false);
            continue;
        }
        std::optional<Mono> deadline;
        if (retry_) deadline = retry_->due;
        else {
            const Mono now = env_.now();
            // A deadline past the clock's range waits without a limit.
            if (now <= Mono::max() - IDLE_WAIT) deadline = now + IDLE_WAIT;
        }
        auto got = jobs.recv_until(deadline);
        if (std::holds_alternative<channel::Receiver::Closed>(got)) return;
        if (auto* job = std::get_if<Job>(&got)) perform(*job, true);
    }
}

void Worker::perform(const Job& job, bool from_channel) {
    {
        std::lock_guard g(common_->lock);
        Shared& s = common_->shared;
        s.status = Status::Working;
        s.refreshing = job.is<Job::Refresh>();
        if (const auto* d = std::get_if<Job::Download>(&job.what)) s.downloading = d->key;
        else s.downloading.reset();
    }
    adopt_stored_key();
    const api::Done outcome = run_job(job);
    record(job, outcome);
    {
        std::lock_guard g(common_->lock);
        common_->shared.refreshing = false;
        common_->shared.downloading.reset();
    }
    if (from_channel) job_done(*common_);
}

void Worker::adopt_stored_key() {
    // The key file is the account: one restored from its phrase while the
    // program runs takes over from the key loaded at start.
    std::optional<std::string> stored = account::load_key(dir_);
    if (!stored || stored == key_) return;
    diag::withhold(*stored, "<key>");
    key_ = std::move(stored);
    std::lock_guard g(common_->lock);
    common_->shared.has_account = true;
}

std::optional<api::Api> Worker::api() const {
    if (!key_) return std::nullopt;
    return api::Api(net_, base_, key_);
}

api::Done Worker::keep_key(std::string key) {
    diag::withhold(key, "<key>");
    if (auto w = account::store_key(dir_, key); !w)
        return base::err(api::CloudError(api::Refused{"the key file: " + w.error().text}));
    key_ = std::move(key);
    std::lock_guard g(common_->lock);
    common_->shared.has_account = true;
    return base::Unit{};
}

void Worker::show_list(const sync::Report& report) {
    std::lock_guard g(common_->lock);
    Shared& s = common_->shared;
    s.downloadable = report.downloadable;
    s.too_new = report.too_new;
    s.used_bytes = report.used_bytes;
    s.refreshes += 1;
}

api::Done Worker::store_report(const sync::Report& report) {
    const std::int64_t now = env_.unix_now();
    {
        std::lock_guard g(common_->lock);
        Shared& s = common_->shared;
        s.states = report.states;
        s.downloadable = report.downloadable;
        s.too_new = report.too_new;
        s.used_bytes = report.used_bytes;
        s.errors = report.errors;
        s.last_sync = now < 0 ? 0 : static_cast<std::uint64_t>(now);
    }
    if (report.full) return base::err(api::CloudError(api::Full{}));
    return base::Unit{};
}

api::Done Worker::run_job(const Job& job) {
    using J = Job;
    if (job.is<J::CreateAccount>()) {
        if (key_) return base::Unit{};
        auto pending = account::pending_key(dir_);
        if (!pending) return base::err(api::CloudError(api::Refused{pending.error()}));
        diag::withhold(*pending, "<key>");
        auto made = api::Api(net_, base_, std::nullopt).create_account(*pending);
        if (!made) return failed(made);
        if (auto kept = keep_key(std::move(*made)); !kept) return kept;
        (void)account::forget_pending(dir_);
        return base::Unit{};
    }
    if (const auto* r = std::get_if<J::Redeem>(&job.what)) {
        auto key = api::Api(net_, base_, std::nullopt).link_redeem(r->code);
        if (!key) return failed(key);
        return keep_key(std::move(*key));
    }
    auto a = api();
    if (job.is<J::Link>()) {
        if (!a) return base::err(api::CloudError(api::Unauthorized{}));
        auto issued = a->link_issue();
        if (!issued) return failed(issued);
        std::lock_guard g(common_->lock);
        common_->shared.link = std::move(*issued);
        return base::Unit{};
    }
    if (job.is<J::DeleteAccount>()) {
        if (!a) return base::err(api::CloudError(api::Unauthorized{}));
        if (auto d = a->delete_account(); !d) return d;
        (void)account::forget_key(dir_);
        key_.reset();
        std::lock_guard g(common_->lock);
        Shared& s = common_->shared;
        s.has_account = false;
        s.states.clear();
        s.too_new.clear();
        return base::Unit{};
    }
    if (const auto* d = std::get_if<J::Download>(&job.what)) {
        if (!a) return base::err(api::CloudError(api::Unauthorized{}));
        auto path = sync::download(*a, *local_, d->key);
        if (!path) return failed(path);
        {
            std::lock_guard g(common_->lock);
            common_->shared.downloaded = std::make_pair(d->key, std::move(*path));
        }
        auto report = sync::refresh(*a, *local_);
        if (!report) return failed(report);
        show_list(*report);
        return base::Unit{};
    }
    // Sync, Pull, Push and Refresh do nothing without an account.
    if (!a) return base::Unit{};
    if (job.is<J::Refresh>()) {
        auto report = sync::refresh(*a, *local_);
        if (!report) return failed(report);
        show_list(*report);
        return base::Unit{};
    }
    if (job.is<J::Sync>() || job.is<J::Pull>()) {
        auto pulled = sync::pull(*a, *local_);
        if (!pulled) return failed(pulled);
        if (job.is<J::Pull>()) return store_report(*pulled);
    }
    auto pushed = sync::push(*a, *local_);
    if (!pushed) return failed(pushed);
    return store_report(*pushed);
}

void Worker::record(const Job& job, const api::Done& outcome) {
    const auto* download = std::get_if<Job::Download>(&job.what);
    if (outcome) {
        {
            std::lock_guard g(common_->lock);
            Shared& s = common_->shared;
            s.status = s.has_account ? Status::Ready : Status::NoAccount;
            s.error.reset();
            if (download) s.download_failed.reset();
        }
        backoff_ = 0;
        return;
    }
    const api::CloudError& e = outcome.error();
    // The text may be the server's own: shown as every outside value is.
    diag::log("cloud: " + job.text() + " failed: " + diag::shown(e.text()));
    {
        std::lock_guard g(common_->lock);
        Shared& s = common_->shared;
        if (download) s.download_failed = download->key;
        s.error = e;
        switch (e.kind()) {
            case api::Class::Offline: s.status = Status::Offline; break;
            case api::Class::Full: s.status = Status::Full; break;
            case api::Class::Failed:
                s.status = Status::Failed;
                s.paused = true;
                break;
        }
    }
    if (e.kind() == api::Class::Offline && job.retried()) schedule(job, e);
}

void Worker::schedule(const Job& job, const api::CloudError& error) {
    backoff_ = backoff_ == 0 ? 60 : std::min<std::uint32_t>(backoff_ * 2, BACKOFF_CAP);
    std::uint32_t factor = 100;
    if (auto r = env_.random64()) factor = 80 + static_cast<std::uint32_t>(*r % 41);
    std::uint64_t delay = backoff_ * factor / 100;
    if (delay < 2) delay = 1;
    if (const auto* busy = std::get_if<api::Busy>(&error.what)) delay = std::max(delay, busy->retry_after);
    delay = std::min(delay, RETRY_AFTER_CAP);
    if (budget::counted()) {
        std::lock_guard g(common_->lock);
        common_->frame_retry.emplace(budget::now() + std::chrono::seconds(delay), job);
        return;
    }
    retry_ = Retry{env_.now() + std::chrono::seconds(delay), job};
}

}  // namespace cloud
