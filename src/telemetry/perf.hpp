// Performance figures of a run: per screen, frames by duration in 201
// half-millisecond buckets and the time spent; load times. Taken every ten
// minutes into a report for "/v1/perf".
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/hub.hpp"
#include "wire/analytics/perf.hpp"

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

class Collector {
public:
    Collector() { slots_.reserve(MAX_SLOTS); }
    // `now`: time since start; `screen` must outlive nothing (copied once).
    void frame(std::chrono::nanoseconds now, std::string_view screen, double ms);
    void load(std::string what, std::uint32_t ms);
    Window take();
    const std::vector<Slot>& slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
    std::vector<wire::analytics::LoadTime> loads_;
    std::optional<std::chrono::nanoseconds> previous_;
    std::uint32_t low_memory_warnings_ = 0;
    std::size_t last_ = 0;
};

// The value at fraction k/1000 of a slot's frames (exact ranks).
float quantile(const Slot& s, std::uint32_t per_mille);

std::optional<wire::analytics::PerfReport> report(std::string_view install_id, const wire::analytics::DeviceInfo& device,
                                                  const std::map<std::string, std::string>& quality, Window window,
                                                  std::optional<std::uint32_t> peak_ram_mb);
Queued<std::uint64_t> enqueue(Hub& hub, const wire::analytics::PerfReport& r);

}  // namespace telemetry::perf
