// The sender thread: posts the first item that may go now, then removes,
// drops or reschedules it; sleeps in one-second steps between passes and
// wakes early when the Hub queues something.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "services/telemetry/hub.hpp"
#include "services/telemetry/transport.hpp"

namespace telemetry::worker {

struct Idle {
    bool operator==(const Idle&) const = default;
};
struct Wait {
    std::uint64_t secs = 0;
    bool operator==(const Wait&) const = default;
};
struct Progress {
    bool operator==(const Progress&) const = default;
};
struct NoServer {
    bool operator==(const NoServer&) const = default;
};
using Outcome = std::variant<Idle, Wait, Progress, NoServer>;

// The service base addresses of the remote configuration.
std::vector<std::string> bases();

Outcome step(Hub& hub, transport::Transport& t, const std::vector<std::string>& bases, std::uint64_t now);
std::uint64_t retry_wait(Hub& hub, std::uint32_t tries);
// Seconds to sleep after an outcome.
std::uint64_t wait_for(const Outcome& o);
// Sleeps up to n seconds in one-second steps through `sleep`; ends early
// when the Hub's wake flag was set. True when woken.
bool wait(Hub& hub, std::uint64_t n, const std::function<void()>& sleep);

// The thread body; never returns.
[[noreturn]] void run(Hub& hub, transport::Transport& t, const std::function<std::vector<std::string>()>& bases,
                      const std::function<std::uint64_t()>& clock);

}  // namespace telemetry::worker
