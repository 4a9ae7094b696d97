// The cloud front: the only door between the program and the cloud-save
// service. Callers queue jobs and read a copy of the shared state; one
// background thread, "morvek-cloud", runs them. No call waits for the
// network, and no caller waits for a job but `finish` at exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "services/cloud/channel.hpp"
#include "services/cloud/env.hpp"
#include "services/cloud/job.hpp"
#include "services/cloud/shared.hpp"
#include "services/cloud/sync.hpp"

namespace cloud {

class Cloud {
public:
    // Loads the key, builds the shared state and starts the worker; when
    // the thread does not start the front works all the same and drops
    // every request.
    static Cloud start(std::unique_ptr<sync::Local> local, std::shared_ptr<http::Net> net, std::string base,
                       std::filesystem::path folder, Env env = Env::system());

    // A front over the state whose jobs go to the sender (`start` gives its
    // worker's).
    Cloud(std::shared_ptr<Common> common, std::shared_ptr<channel::Sender> jobs, Env env)
        : common_(std::move(common)), jobs_(std::move(jobs)), env_(std::move(env)) {}

    // A background request: while paused, Sync, Pull, Push and Refresh are
    // dropped with a log line.
    void request(Job job) const;
    // A request of the player's: clears the pause first.
    void request_by_player(Job job) const;
    Shared snapshot() const;
    // The recorded state of the save at the path (its value, 3 for none)
    // and the current status.
    std::pair<std::uint8_t, Status> mark_of(std::string_view path) const;
    // Once a frame: sends the retry the worker left for the interface's time
    // when that time has come (counted budgets only); true when it did.
    bool send_due_retry() const;
    // True once no job is queued or running; false when the limit passes.
    bool finish(std::chrono::milliseconds limit) const;

    std::uint64_t pending() const { return common_->pending.load(); }

private:
    void send(Job job) const;

    std::shared_ptr<Common> common_;
    std::shared_ptr<channel::Sender> jobs_;
    Env env_;
};

}  // namespace cloud
