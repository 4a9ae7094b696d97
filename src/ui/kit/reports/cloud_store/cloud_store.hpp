// The interface's way into the cloud: `submit` hands a job to the cloud
// worker and starts the worker the first time one is needed; `active`,
// `on` and `has_account` say whether the cloud may be used; `mark_of`
// gives a save's cloud mark.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "services/cloud/cloud.hpp"
#include "services/cloud/job.hpp"
#include "ui/kit/reports/cloud_store/store.hpp"

namespace ui::cloud_store {

// A key is in the cloud folder.
bool has_account();
// Sync is switched on: a key, and no file "off" in the cloud folder.
bool on();
// False in screenshot and scene staging; else the remote configuration's
// cloud flag.
bool active();

// Drops the job when the cloud is not active, or (all but CreateAccount,
// Link and Redeem) when sync is off; hands it to the worker, or queues it
// until the worker exists, starting it the first time.
void submit(cloud::Job job, bool by_player);

namespace detail {
// How many jobs were submitted in this run, taken or dropped.
inline std::atomic<std::uint64_t> SUBMITTED{0};
}  // namespace detail

// The save's mark (0 in the cloud, 1 waiting, 2 only here, 3 none) and the
// worker's status byte.
std::pair<std::uint8_t, std::uint8_t> mark_of(std::string_view path);

// The started front, once the start thread has set it.
std::optional<cloud::Cloud> front();
// Once a frame: a retry due by the interface's time goes to the worker.
void send_due_retry();

// At exit: waits up to the limit for the worker to finish its jobs, and
// first, while its start thread is still at work, for the worker itself;
// true when nothing was left. Without a start there is nothing to wait for.
bool finish(std::chrono::milliseconds limit);

// Jobs submitted before the worker existed, in order, and the front; both
// only under the lock.
struct Waiting {
    std::mutex lock;
    std::deque<cloud::Job> jobs;
    std::optional<cloud::Cloud> cloud;
};
Waiting& QUEUE();

}  // namespace ui::cloud_store
