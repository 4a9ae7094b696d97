// The state of updating, process-wide, and the check that moves it: on its
// own "update check" thread, at most one at a time. This build only finds
// and announces a newer release; installer states come from `set` alone.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "services/update/feed.hpp"

namespace update {

struct Idle {
    bool operator==(const Idle&) const = default;
};
struct Checking {
    bool operator==(const Checking&) const = default;
};
struct UpToDate {
    bool operator==(const UpToDate&) const = default;
};
struct CheckFailed {
    std::string error;
    bool operator==(const CheckFailed&) const = default;
};
struct Available {
    Release release;
    bool operator==(const Available&) const = default;
};
struct Downloading {
    Release release;
    bool operator==(const Downloading&) const = default;
};
struct Staged {
    Release release;
    bool operator==(const Staged&) const = default;
};
struct WaitingForInstall {
    Release release;
    bool operator==(const WaitingForInstall&) const = default;
};
struct InstallFailed {
    Release release;
    std::string error;
    bool operator==(const InstallFailed&) const = default;
};
using Status = std::variant<Idle, Checking, UpToDate, CheckFailed, Available, Downloading, Staged, WaitingForInstall,
                            InstallFailed>;

// Starts a check unless one runs or an install is under way.
void check();
Status status();
// Counts the changes of the status: a reader that keeps a copy takes a new
// one only when this moved.
std::uint64_t generation();
void set(Status s);
// For scripted scenes: the same as set.
void pretend(Status s);
// Whether automatic checks are allowed: in the program proper, whose
// start-up turns them on, never in a test that drives its frames.
bool enabled();
void set_enabled(bool on);
// The per-frame look at an installer; this build has none.
void poll_installer();
// The player asked to restart into an installed update.
void request_restart();

}  // namespace update
