// Stand-in for ui::launch: the launch's catalog slots are real; no launch fetch fills them yet, so the holiday look works from the hub's cached catalog.
// What the launch's fetch of the hub catalog left: the catalog of its first
// fetch with its time, that of a retry, and whether it has settled.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "hub/holiday.hpp"
#include "local/local.hpp"

namespace ui::launch {

inline constinit local::Local<std::optional<hub::Catalog>> CATALOG{[] { return std::optional<hub::Catalog>(); }};
// Seconds since 1970 of the first fetch.
inline constinit local::Local<std::optional<int64_t>> FETCHED_AT{[] { return std::optional<int64_t>(); }};
inline constinit local::Local<std::optional<std::pair<hub::Catalog, int64_t>>> RETRIED{
    [] { return std::optional<std::pair<hub::Catalog, int64_t>>(); }};
// The fetch started, and no further fetch will come.
inline constinit local::Local<bool> STARTED{[] { return false; }};
inline constinit local::Local<bool> SETTLED{[] { return true; }};

}  // namespace ui::launch
