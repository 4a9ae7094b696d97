// Puts in the crash question as the start-up crash check leaves it (none:
// no question).
#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include "services/telemetry/crash.hpp"

namespace morvek_test {

inline void set_crash_question(std::optional<telemetry::crash::Ask> ask) {
    std::lock_guard lock(telemetry::crash::detail::ASK_MUTEX);
    telemetry::crash::detail::ASK = std::move(ask);
}

}  // namespace morvek_test
