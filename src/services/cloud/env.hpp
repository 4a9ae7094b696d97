// What the cloud worker takes from the platform: the monotonic and the
// calendar clocks, a sleep and the secure random source. Tests script them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/result.hpp"

namespace cloud {

using Mono = std::chrono::steady_clock::time_point;

struct Env {
    std::function<Mono()> now;
    // Seconds since 1970-01-01 UTC (negative when the clock reads earlier).
    std::function<std::int64_t()> unix_now;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<base::Result<std::uint64_t, std::string>()> random64;

    static Env system();
};

}  // namespace cloud
