#include "ui/kit/base/frame_cap/frame_cap.hpp"

#include <cstdlib>
#include <thread>

#include "core/platform/env.hpp"

namespace ui::frame_cap {

std::atomic<int32_t> SETTING{-1};
std::atomic<bool> IDLE{false};
std::atomic<bool> BATTERY{false};

namespace in_use {

Switch parse(const char* value) {
    if (!value) return {};
    auto n = platform::parse_u32(platform::trim(value));
    if (!n) return {};
    return {(*n == 30 || *n == 60) ? *n : 0u};
}

const Switch& SWITCH() {
    static const Switch S = parse(std::getenv("MORVEK_FRAME_CAP"));
    return S;
}

}  // namespace in_use

uint32_t cap_for(std::optional<uint32_t> override_cap, int32_t setting, bool idle, bool battery) {
    uint32_t cap = override_cap ? *override_cap : ((setting == 30 || setting == 60) ? uint32_t(setting) : 0u);
    if (idle && battery && !(cap >= 1 && cap <= 10)) cap = 10;
    return cap;
}

uint32_t cap_for_display(uint32_t cap, bool display_paced) { return cap == 0 && !display_paced ? NO_DISPLAY_CAP : cap; }

uint32_t cap_now() { return cap_for(in_use::SWITCH().cap, SETTING.load(), IDLE.exchange(false), BATTERY.load()); }

namespace {
class SystemClock final : public PaceClock {
public:
    Instant now() override { return std::chrono::steady_clock::now(); }
    void sleep_for(Duration d) override { std::this_thread::sleep_for(d); }
    void yield() override { std::this_thread::yield(); }
};
}  // namespace

PaceClock& system_clock() {
    static SystemClock C;
    return C;
}

PaceClock::Instant Pacer::pace(uint32_t cap, bool allowed) {
    if (allowed && cap > 0 && previous_) {
        using namespace std::chrono;
        const auto budget = duration_cast<PaceClock::Duration>(duration<double>(1.0 / double(cap)));
        const auto start = clock_->now();
        const auto spent = start - *previous_;
        const auto remaining = spent < budget ? budget - spent : PaceClock::Duration::zero();
        const auto deadline = start + remaining;
        if (deadline > start) {
            if (remaining > milliseconds(1)) clock_->sleep_for(remaining - milliseconds(1));
            while (clock_->now() < deadline) clock_->yield();
        }
    }
    previous_ = clock_->now();
    return *previous_;
}

}  // namespace ui::frame_cap
