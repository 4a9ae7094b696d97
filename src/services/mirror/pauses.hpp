// The process-wide pauses of the download hosts, per kind of host: a kind
// that throttled waits a growing, jittered time before it is asked again;
// the own server waits a minute after a download from it stalled. Every
// requester waits here before it sends and reports each outcome back.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/mirror/host.hpp"

namespace mirror {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct HostPause {
    Clock::time_point until;
    std::uint32_t strikes = 0;
};

class Pauses {
public:
    // Updates the kind's entry for a throttle and gives the wait.
    Seconds throttled(Host kind, Clock::time_point now, std::optional<std::uint64_t> retry_after, double jitter);
    // The own server's minute after a stall.
    void stalled(Host kind, Clock::time_point now);
    void answered(Host kind);
    std::optional<HostPause> entry(Host kind) const;
    // What is left of the kind's pause at now (zero when none).
    Clock::duration remaining(Host kind, Clock::time_point now) const;
    void clear() { entries_.clear(); }

private:
    std::map<std::string, HostPause, std::less<>> entries_;
};

// What the pauses read of the world; tests put in their own.
struct Hooks {
    std::function<Clock::time_point()> now;                     // the monotonic clock
    std::function<void(Clock::duration)> sleep;                 // a sleep of the calling thread
    std::function<double()> jitter;                             // in place of unit_random
    std::function<std::chrono::nanoseconds()> wall_since_1970;  // the jitter's seed
};

struct PauseTable {
    std::mutex lock;  // never held while sleeping or logging
    Pauses pauses;
    std::uint64_t jitter_state = 0;
    Hooks hooks;
};
extern PauseTable PAUSES;

// A draw of the jitter source in [0, 1); the table's lock must be held.
double unit_random();

bool is_throttle(std::string_view failure);
// "HTTP {status}[ retry-after {seconds}]" read back.
std::optional<std::pair<std::uint16_t, std::optional<std::uint64_t>>> http_reply(std::string_view failure);

void note_failure(std::string_view address, std::string_view failure, std::optional<std::uint64_t> retry_after);
void throttled(std::string_view address, std::optional<std::uint64_t> retry_after);
void stalled(std::string_view address);
void answered(std::string_view address);
bool paused(std::string_view address);
bool held_back(std::string_view address);
// Blocks while the address's kind is paused, in steps of at most 100 ms,
// unless `stop` says yes.
void wait_host(std::string_view address, const std::function<bool()>& stop);
// The addresses whose host is not held back, then the held-back ones.
std::vector<std::string_view> order(const std::vector<std::string>& addresses);

// Deletes the preferred-mirror file an older release kept in the cache folder.
void remove_old_pref();

}  // namespace mirror
