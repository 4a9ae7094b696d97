#include "services/mirror/pauses.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/folders.hpp"

namespace mirror {

PauseTable PAUSES;

namespace {

constexpr std::chrono::seconds STALL_PAUSE{60};
constexpr std::chrono::milliseconds WAIT_STEP{100};

// Under the lock.
Clock::time_point now_locked() { return PAUSES.hooks.now ? PAUSES.hooks.now() : Clock::now(); }

void sleep_for(const std::function<void(Clock::duration)>& sleep, Clock::duration d) {
    if (sleep) sleep(d);
    else std::this_thread::sleep_for(d);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// An unsigned decimal with an optional "+", nothing else, within max.
std::optional<std::uint64_t> read_unsigned(std::string_view s, std::uint64_t max) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        if (v > (max - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::string shown_host(std::string_view address) { return diag::redact(host_of(address)); }

}  // namespace

Seconds Pauses::throttled(Host kind, Clock::time_point now, std::optional<std::uint64_t> retry_after, double jitter) {
    auto it = entries_.find(kind.name());
    std::uint32_t k = it == entries_.end() ? 0 : it->second.strikes;
    double base = retry_after ? static_cast<double>(*retry_after) : static_cast<double>(2ull << std::min(k, 5u));
    base = std::min(base, 60.0);
    jitter = std::clamp(jitter, 0.0, 1.0);
    Seconds wait((0.75 + 0.5 * jitter) * base);
    if (it == entries_.end()) it = entries_.emplace(std::string(kind.name()), HostPause{now, 0}).first;
    auto end = now + std::chrono::duration_cast<Clock::duration>(wait);
    it->second.until = std::max(it->second.until, end);
    it->second.strikes = k + 1;
    return wait;
}

void Pauses::stalled(Host kind, Clock::time_point now) {
    auto it = entries_.find(kind.name());
    if (it == entries_.end()) it = entries_.emplace(std::string(kind.name()), HostPause{now, 0}).first;
    it->second.until = std::max(it->second.until, now + STALL_PAUSE);
}

void Pauses::answered(Host kind) {
    if (auto it = entries_.find(kind.name()); it != entries_.end()) entries_.erase(it);
}

std::optional<HostPause> Pauses::entry(Host kind) const {
    auto it = entries_.find(kind.name());
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

Clock::duration Pauses::remaining(Host kind, Clock::time_point now) const {
    auto e = entry(kind);
    if (!e || e->until <= now) return Clock::duration::zero();
    return e->until - now;
}

double unit_random() {
    std::uint64_t& s = PAUSES.jitter_state;
    if (s == 0) {
        auto since = PAUSES.hooks.wall_since_1970 ? PAUSES.hooks.wall_since_1970()
                                                  : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch());
        s = since.count() < 0 ? 1 : (static_cast<std::uint64_t>(since.count()) | 1);
    }
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
}

bool is_throttle(std::string_view failure) {
    for (std::string_view needle : {"HTTP 429", "HTTP 503", "error: 429", "error: 503"}) {
        for (auto at = failure.find(needle); at != std::string_view::npos; at = failure.find(needle, at + 1)) {
            auto end = at + needle.size();
            if (end == failure.size() || !is_digit(failure[end])) return true;
        }
    }
    return false;
}

std::optional<std::pair<std::uint16_t, std::optional<std::uint64_t>>> http_reply(std::string_view failure) {
    if (!failure.starts_with("HTTP ")) return std::nullopt;
    std::string_view rest = failure.substr(5);
    std::string_view status_part = rest, after;
    bool has_after = false;
    if (auto at = rest.find(" retry-after "); at != std::string_view::npos) {
        status_part = rest.substr(0, at);
        after = rest.substr(at + 13);
        has_after = true;
    }
    auto status = read_unsigned(trim(status_part), 65535);
    if (!status) return std::nullopt;
    std::optional<std::uint64_t> retry;
    if (has_after) retry = read_unsigned(trim(after), UINT64_MAX);
    return std::pair{static_cast<std::uint16_t>(*status), retry};
}

void throttled(std::string_view address, std::optional<std::uint64_t> retry_after) {
    Host kind = Host::of(address);
    if (kind == Host::Other) return;
    Seconds wait;
    {
        std::lock_guard guard(PAUSES.lock);
        auto now = now_locked();
        double u = PAUSES.hooks.jitter ? PAUSES.hooks.jitter() : unit_random();
        wait = PAUSES.pauses.throttled(kind, now, retry_after, u);
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", wait.count());
    diag::log("http: " + shown_host(address) + ": throttled, its requests wait " + secs + " s");
}

void stalled(std::string_view address) {
    Host kind = Host::of(address);
    if (kind != Host::Own) return;
    {
        std::lock_guard guard(PAUSES.lock);
        PAUSES.pauses.stalled(kind, now_locked());
    }
    diag::log("http: " + shown_host(address) + ": stalled, paused for 60 s");
}

void note_failure(std::string_view address, std::string_view failure, std::optional<std::uint64_t> retry_after) {
    diag::log("http: " + shown_host(address) + ": " + diag::redact(failure) + " (retry-after " +
              (retry_after ? std::to_string(*retry_after) : std::string("none")) + ")");
    if (failure == "stalled") stalled(address);
    if (is_throttle(failure)) throttled(address, retry_after);
}

void answered(std::string_view address) {
    Host kind = Host::of(address);
    if (kind == Host::Other) return;
    std::lock_guard guard(PAUSES.lock);
    PAUSES.pauses.answered(kind);
}

bool paused(std::string_view address) {
    Host kind = Host::of(address);
    if (kind == Host::Other) return false;
    std::lock_guard guard(PAUSES.lock);
    return PAUSES.pauses.remaining(kind, now_locked()) > Clock::duration::zero();
}

bool held_back(std::string_view address) { return paused(address); }

void wait_host(std::string_view address, const std::function<bool()>& stop) {
    Host kind = Host::of(address);
    if (kind == Host::Other) return;
    if (stop && stop()) return;
    while (true) {
        Clock::duration left;
        std::function<void(Clock::duration)> sleep;
        {
            std::lock_guard guard(PAUSES.lock);
            left = PAUSES.pauses.remaining(kind, now_locked());
            sleep = PAUSES.hooks.sleep;
        }
        if (left <= Clock::duration::zero()) return;
        sleep_for(sleep, std::min<Clock::duration>(left, WAIT_STEP));
        if (stop && stop()) return;
    }
}

std::vector<std::string_view> order(const std::vector<std::string>& addresses) {
    std::vector<std::string_view> first, later;
    for (const std::string& a : addresses) (held_back(a) ? later : first).push_back(a);
    first.insert(first.end(), later.begin(), later.end());
    return first;
}

void remove_old_pref() {
    auto cache = platform::cache_dir();
    if (!cache) return;
    std::error_code ec;
    std::filesystem::remove(*cache / "mirror-pref.json", ec);
}

}  // namespace mirror
