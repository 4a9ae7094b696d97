// The cloud worker: the "morvek-cloud" thread's job loop. It runs the jobs
// one at a time through the service client, the account files and the save
// sync, writes every outcome into the shared state, and schedules at most
// one retry after an offline failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "services/cloud/api.hpp"
#include "services/cloud/channel.hpp"
#include "services/cloud/env.hpp"
#include "services/cloud/job.hpp"
#include "services/cloud/shared.hpp"
#include "services/cloud/sync.hpp"

namespace cloud {

// Retry delays grow to this many seconds (before jitter)...
inline constexpr std::uint32_t BACKOFF_CAP = 21600;
// ...and a server's retry-after is taken up to a week.
inline constexpr std::uint64_t RETRY_AFTER_CAP = 7 * 86400;

class Worker {
public:
    struct Retry {
        Mono due;
        Job job;
    };

    Worker(Env env, std::shared_ptr<Common> common, std::unique_ptr<sync::Local> local, std::shared_ptr<http::Net> net,
           std::string base, std::filesystem::path dir, std::optional<std::string> key);

    // The job loop; returns when the channel closes.
    void run(channel::Receiver& jobs);
    // One job from start to end; a job from the channel gives its count back.
    void perform(const Job& job, bool from_channel);

    std::optional<api::Api> api() const;
    api::Done keep_key(std::string key);
    void show_list(const sync::Report& report);

    const std::optional<Retry>& retry() const { return retry_; }
    std::uint32_t backoff() const { return backoff_; }
    const std::optional<std::string>& key() const { return key_; }

private:
    void adopt_stored_key();
    api::Done run_job(const Job& job);
    api::Done store_report(const sync::Report& report);
    void record(const Job& job, const api::Done& outcome);
    void schedule(const Job& job, const api::CloudError& error);

    Env env_;
    std::shared_ptr<Common> common_;
    std::unique_ptr<sync::Local> local_;
    std::shared_ptr<http::Net> net_;
    std::string base_;
    std::filesystem::path dir_;
    std::optional<std::string> key_;
    std::optional<Retry> retry_;
    std::uint32_t backoff_ = 0;
};

}  // namespace cloud
