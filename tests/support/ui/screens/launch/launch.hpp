// The launch fetch's test hooks: forgetting a run's fetch, and counting the
// waits between attempts instead of sleeping them.
#pragma once

#include <mutex>
#include <utility>

#include "ui/screens/launch/launch.hpp"

namespace morvek_test::launch {

// Forgets this run's fetch, as if the program had just started.
inline void reset() {
    ui::launch::STARTED = false;
    ui::launch::SETTLED = false;
    ui::launch::CATALOG.clear();
    ui::launch::FETCHED_AT.clear();
    ui::launch::RETRIED.clear();
}

// The waits run through `sleep`; an empty one restores the budget's sleep.
inline void set_sleep(ui::launch::Sleep sleep) {
    std::lock_guard lock(ui::launch::detail::SLEEP_LOCK);
    ui::launch::detail::SLEEP = std::move(sleep);
}

}  // namespace morvek_test::launch
