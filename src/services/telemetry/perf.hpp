// Performance figures of a run: per screen, frames by duration in 201
// half-millisecond buckets and the time spent; load times. Taken every ten
// minutes into a report for "/v1/perf".
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/telemetry/hub.hpp"
#include "services/wire/analytics/perf.hpp"

namespace telemetry::perf {

inline constexpr std::size_t BUCKETS = 201, MAX_SLOTS = 16, MAX_LOADS = 32;

struct Slot {
    std::string screen;
    std::array<std::uint32_t, BUCKETS> buckets{};
    std::uint64_t frames = 0;
    float slowest = 0;
    double seconds = 0;
};

struct Window {
    std::vector<wire::analytics::ScreenStats> screens;
    std::vector<wire::analytics::LoadTime> loads;
    std::uint32_t low_memory_warnings = 0;
};

template <class W>
W word_at(const char* p) {
    W v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Equal texts; those of 4 to 16 bytes, as screen names are, compared in two
// overlapping words each, without a call.
inline bool same_text(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char *x = a.data(), *y = b.data();
    if (n >= 8 && n <= 16) {
        using W = std::uint64_t;
        return ((word_at<W>(x) ^ word_at<W>(y)) | (word_at<W>(x + n - 8) ^ word_at<W>(y + n - 8))) == 0;
    }
    if (n >= 4 && n < 8) {
        using W = std::uint32_t;
        return ((word_at<W>(x) ^ word_at<W>(y)) | (word_at<W>(x + n - 4) ^ word_at<W>(y + n - 4))) == 0;
    }
    return a == b;
}

class Collector {
public:
    Collector() { slots_.reserve(MAX_SLOTS); }
    // `now`: time since start; `screen` must outlive nothing (copied once).
    // Here, called every frame: the usual frame (the last frame's screen, a
    // duration under 100 ms) takes no call.
    void frame(std::chrono::nanoseconds now, std::string_view screen, double ms) {
        double gap = 0;
        if (previous_ <= now) {
            const auto d = now - previous_;
            gap = d >= std::chrono::seconds(1) ? 1.0 : static_cast<double>(d.count()) * 1e-9;
        }
        previous_ = now;
        Slot& slot = last_ != NONE && same_text(slots_[last_].screen, screen) ? slots_[last_] : find(screen);
        // Fails for NaN too.
        if (ms >= 0 && ms < 100) {
            std::uint32_t& c = slot.buckets[static_cast<std::size_t>(ms * 2)];
            c += c != UINT32_MAX;
        } else {
            count_other(slot, ms);
        }
        ++slot.frames;
        slot.seconds += gap;
    }
    void load(std::string what, std::uint32_t ms);
    Window take();
    const std::vector<Slot>& slots() const { return slots_; }

private:
    static constexpr std::size_t NONE = SIZE_MAX;
    Slot& find(std::string_view screen);
    static void count_other(Slot& slot, double ms);

    std::vector<Slot> slots_;
    std::vector<wire::analytics::LoadTime> loads_;
    // None: the largest time, from which no frame counts a gap.
    std::chrono::nanoseconds previous_ = std::chrono::nanoseconds::max();
    std::uint32_t low_memory_warnings_ = 0;
    // The slot of the last frame's screen.
    std::size_t last_ = NONE;
};

// The value at fraction k/1000 of a slot's frames (exact ranks).
float quantile(const Slot& s, std::uint32_t per_mille);

std::optional<wire::analytics::PerfReport> report(std::string_view install_id,
                                                  const wire::analytics::DeviceInfo& device,
                                                  const std::map<std::string, std::string>& quality, Window window,
                                                  std::optional<std::uint32_t> peak_ram_mb);
Queued<std::uint64_t> enqueue(Hub& hub, const wire::analytics::PerfReport& r);

}  // namespace telemetry::perf
