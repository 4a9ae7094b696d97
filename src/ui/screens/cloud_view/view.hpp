// The cloud as the player reads it: the state and space lines, the failure
// detail and its help, drawn by the options' cloud rows and the link page;
// and the two switches of those rows. Computed anew on every call from the
// worker's snapshot; in screenshot staging from fixed samples.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/cloud/shared.hpp"

namespace ui::cloud_view {

struct View {
    std::string state;
    std::string space;
    std::optional<std::string> code;
    std::uint64_t code_until = 0;
    std::optional<std::string> failure;
    bool on = false;
    bool has_account = false;
};

// None for a sample state unless MORVEK_SNAPSHOT is set and
// MORVEK_SCENE_CLOUD names one.
std::optional<std::string> staged();

// `status` none: the worker has not run in this program.
std::string state_line(bool on, std::optional<cloud::Status> status, std::optional<std::uint64_t> last_sync,
                       const std::optional<cloud::api::CloudError>& error);
std::string space_line(bool on, std::uint64_t used_bytes);
std::string failure_detail(const std::optional<cloud::api::CloudError>& error);
std::string state_help(const std::optional<std::string>& failure);
// Hours and minutes of the local time of day; UTC while the interface clock
// is pinned or runs in fixed steps.
std::string hhmm(std::uint64_t seconds);
// The same at a given offset from UTC.
std::string hhmm_at(std::uint64_t seconds, std::int64_t offset);

// The worker's snapshot; none before it was started.
std::optional<cloud::Shared> snapshot();

View view();
// "Cloud saves": sync off writes "off" into the cloud folder; on removes it
// and queues a sync, or an account's creation when there is none.
void toggle();
// "Sync now": a sync asked by the player while sync is on.
void sync_now();

}  // namespace ui::cloud_view
