#include "services/telemetry/perf.hpp"

#include <algorithm>
#include <cmath>

#include "services/wire/ids.hpp"

namespace telemetry::perf {

Slot& Collector::find(std::string_view screen) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].screen == screen) {
            last_ = i;
            return slots_[i];
        }
    const std::string_view name = slots_.size() < MAX_SLOTS - 1 ? screen : std::string_view("other");
    for (Slot& s : slots_)
        if (s.screen == name) return s;
    slots_.emplace_back().screen = std::string(name);
    last_ = slots_.size() - 1;
    return slots_.back();
}

// The durations the per-frame step leaves: none, negative, 100 ms or more.
void Collector::count_other(Slot& slot, double ms) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    ms = std::min(ms, 600000.0);
    auto bump = [](std::uint32_t& c) {
        if (c != UINT32_MAX) ++c;
    };
    if (ms < 100) {
        bump(slot.buckets[static_cast<std::size_t>(ms * 2)]);
    } else {
        bump(slot.buckets[200]);
        slot.slowest = std::max(slot.slowest, static_cast<float>(ms));
    }
}

void Collector::load(std::string what, std::uint32_t ms) {
    if (loads_.size() < MAX_LOADS) loads_.push_back({std::move(what), ms});
}

float quantile(const Slot& s, std::uint32_t per_mille) {
    const std::uint64_t n = s.frames;
    if (n == 0) return 0;
    std::uint64_t rank = (n * per_mille + 999) / 1000;
    rank = std::clamp<std::uint64_t>(rank, 1, n);
    std::uint64_t sum = 0;
    for (std::size_t b = 0; b < BUCKETS; ++b) {
        sum += s.buckets[b];
        if (sum >= rank) return b < 200 ? static_cast<float>((b + 0.5) * 0.5) : s.slowest;
    }
    return s.slowest;
}

Window Collector::take() {
    Window w;
    for (const Slot& s : slots_)
        w.screens.push_back(
            {s.screen, quantile(s, 500), quantile(s, 990), quantile(s, 999), static_cast<float>(s.seconds / 60)});
    slots_.clear();
    w.loads = std::exchange(loads_, {});
    w.low_memory_warnings = std::exchange(low_memory_warnings_, 0);
    previous_ = std::chrono::nanoseconds::max();
    last_ = NONE;
    return w;
}

std::optional<wire::analytics::PerfReport> report(std::string_view install_id,
                                                  const wire::analytics::DeviceInfo& device,
                                                  const std::map<std::string, std::string>& quality, Window window,
                                                  std::optional<std::uint32_t> peak_ram_mb) {
    if (window.screens.empty() && window.loads.empty()) return std::nullopt;
    if (!wire::ids::InstallId::parse(install_id)) return std::nullopt;
    wire::analytics::PerfReport r;
    r.install_id = std::string(install_id);
    r.morvek = std::string(VERSION);
    r.device = device;
    r.quality = quality;
    r.screens = std::move(window.screens);
    r.loads = std::move(window.loads);
    r.memory.peak_ram_mb = peak_ram_mb;
    r.memory.low_memory_warnings = window.low_memory_warnings;
    return r;
}

Queued<std::uint64_t> enqueue(Hub& hub, const wire::analytics::PerfReport& r) {
    return hub.enqueue_token("/v1/perf", queue::Class::Consent, r, std::nullopt);
}

}  // namespace telemetry::perf
