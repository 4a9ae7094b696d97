// The state the cloud worker shares with its readers, behind one lock, and
// the status shown to the player.
#pragma once

#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/diag/jobs.hpp"
#include "services/cloud/api.hpp"
#include "services/cloud/env.hpp"
#include "services/cloud/job.hpp"
#include "services/cloud/select.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"

namespace cloud {

enum class Status : std::uint8_t { NoAccount = 0, Ready = 1, Working = 2, Offline = 3, Full = 4, Failed = 5 };

struct Shared {
    std::optional<std::uint64_t> last_sync;
    std::vector<wire::cloud::SaveEntry> downloadable;
    std::vector<wire::cloud::SaveEntry> too_new;
    std::vector<std::string> errors;
    // The code for linking another device, with its expiry.
    std::optional<wire::cloud::LinkIssued> link;
    std::optional<std::string> downloading;
    // The key just downloaded and the local path of its save.
    std::optional<std::pair<std::string, std::string>> downloaded;
    std::optional<std::string> download_failed;
    std::optional<api::CloudError> error;
    std::map<std::string, select::SaveState> states;
    std::uint64_t used_bytes = 0;
    // Goes up with each list copied by Refresh or Download.
    std::uint64_t refreshes = 0;
    bool has_account = false;
    bool refreshing = false;
    bool paused = false;
    Status status = Status::NoAccount;
};

}  // namespace cloud

namespace cloud {

// The shared state with its lock, and the count of jobs queued or running;
// the front and the worker hold the same ones. The lock is never held
// across a service call, a file operation or a log line.
struct Common {
    std::mutex lock;
    Shared shared;
    std::atomic<std::uint64_t> pending{0};
    // Held while a job is queued or running (changed under the lock), so a
    // scripted shot waits for the outcome it shows.
    diag::Busy busy;
    // Told when the last of them is done.
    std::condition_variable idle;
    // Under counted budgets a retry is due by the interface's time, which
    // only the frames see: the worker leaves it here and the front sends it
    // once a frame finds it due.
    std::optional<std::pair<Mono, Job>> frame_retry;
};

// A job counted in: queued, or about to be.
inline void job_queued(Common& c) {
    std::lock_guard g(c.lock);
    if (c.pending.fetch_add(1) == 0) c.busy = diag::Busy("morvek-cloud");
}
// A queued job done, its outcome in the shared state (or one never queued).
inline void job_done(Common& c) {
    std::lock_guard g(c.lock);
    if (c.pending.fetch_sub(1) == 1) {
        c.busy.release();
        c.idle.notify_all();
    }
}

}  // namespace cloud
