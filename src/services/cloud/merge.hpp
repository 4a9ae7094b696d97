// Merging what a pull brings from the cloud with the device's own marks and
// synced settings, and telling whether a save's program version is newer.
// Pure: no files, no clock, no service.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/wire/cloud/synced.hpp"

namespace cloud::merge {

// Per map the better level wins, the greater date among equal levels, the
// local record otherwise; a map only one side knows is kept.
wire::cloud::Marks merge_marks(const wire::cloud::Marks& local, const wire::cloud::Marks& cloud, std::uint64_t now);

// Per key the later change wins; on equal times the cloud's.
wire::cloud::SyncedSettings merge_settings(const wire::cloud::SyncedSettings& local,
                                           const wire::cloud::SyncedSettings& cloud);

// Whether version text `a` is newer than `b`: dot-separated unsigned
// numbers compared position by position (a missing one is 0); a piece that
// does not read makes the answer false.
bool newer_version(std::string_view a, std::string_view b);

}  // namespace cloud::merge
