// Frame pacing: the cap for this frame (the MORVEK_FRAME_CAP override, the
// setting, battery saving while the map is idle) and the Pacer that sleeps
// after each presented frame to hold it. The Pacer's clock can be injected.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::frame_cap {

// The settings' frame cap; -1 is unset and counts as 0.
extern std::atomic<int32_t> SETTING;
// Raised by the world-map view while the map rests; each cap_now() lowers it.
extern std::atomic<bool> IDLE;
// The settings' battery saving.
extern std::atomic<bool> BATTERY;

namespace in_use {
// The override from MORVEK_FRAME_CAP: nullopt when absent; else the cap it
// forces (30, 60, or 0 for any other number).
struct Switch {
    std::optional<uint32_t> cap;
};
// Read once per run.
const Switch& SWITCH();
// The rule, for any value of the variable (nullptr: unset).
Switch parse(const char* value);
}  // namespace in_use

// The cap from its inputs: override, setting, whether the map was idle and
// battery saving.
uint32_t cap_for(std::optional<uint32_t> override_cap, int32_t setting, bool idle, bool battery);
// This frame's cap from the statics (takes and lowers IDLE).
uint32_t cap_now();

// With no display to wait for (the offscreen driver), an uncapped loop would
// draw as fast as the processor allows: it holds this rate instead.
inline constexpr uint32_t NO_DISPLAY_CAP = 60;
// The cap to pace with: NO_DISPLAY_CAP in place of "none" when presenting
// does not wait for a display.
uint32_t cap_for_display(uint32_t cap, bool display_paced);

class PaceClock {
public:
    using Instant = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;
    virtual ~PaceClock() = default;
    virtual Instant now() = 0;
    virtual void sleep_for(Duration d) = 0;
    virtual void yield() = 0;
};

// The steady clock and the thread's own sleep and yield.
PaceClock& system_clock();

class Pacer {
public:
    explicit Pacer(PaceClock& clock = system_clock()) : clock_(&clock) {}

    // Waits out the rest of 1/cap seconds since the previous pace (when
    // allowed, cap > 0 and there was one); returns the time it ended.
    PaceClock::Instant pace(uint32_t cap, bool allowed);

private:
    PaceClock* clock_;
    std::optional<PaceClock::Instant> previous_;
};

}  // namespace ui::frame_cap
