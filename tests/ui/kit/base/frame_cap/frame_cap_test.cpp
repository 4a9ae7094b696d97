// The frame cap's rule and the pacer's arithmetic on an injected clock.
#include "ui/kit/base/frame_cap/frame_cap.hpp"

#include <gtest/gtest.h>

namespace ui::frame_cap {
namespace {

using namespace std::chrono;

TEST(FrameCap, TheOverrideVariable) {
    struct Case {
        const char* value;
        std::optional<uint32_t> cap;
    };
    for (const Case& c : {Case{nullptr, std::nullopt}, Case{"", std::nullopt}, Case{"x", std::nullopt},
                          Case{"-30", std::nullopt}, Case{"4294967296", std::nullopt}, Case{"3 0", std::nullopt},
                          Case{"30", 30}, Case{" +60\n", 60}, Case{"45", 0}, Case{"0", 0}, Case{"4294967295", 0}})
        EXPECT_EQ(in_use::parse(c.value).cap, c.cap) << (c.value ? c.value : "(unset)");
}

TEST(FrameCap, TheCapForAFrame) {
    struct Case {
        std::optional<uint32_t> override_cap;
        int32_t setting;
        bool idle, battery;
        uint32_t cap;
    };
    for (const Case& c : {
             Case{0, 60, false, false, 0},              // MORVEK_FRAME_CAP=45 beats the setting
             Case{std::nullopt, 60, false, false, 60},  // the setting
             Case{std::nullopt, 30, false, false, 30}, Case{std::nullopt, 45, false, false, 0},  // only 30 and 60 count
             Case{std::nullopt, -1, false, false, 0},                                            // unset
             Case{std::nullopt, -1, true, true, 10},                                 // battery saving on an idle map
             Case{std::nullopt, 60, true, true, 10}, Case{60, 60, true, false, 60},  // idle alone changes nothing
             Case{60, 60, false, true, 60},                                          // battery alone neither
         })
        EXPECT_EQ(cap_for(c.override_cap, c.setting, c.idle, c.battery), c.cap)
            << c.setting << " " << c.idle << c.battery;
}

TEST(FrameCap, WithNoDisplayToWaitForTheLoopHoldsItsOwnPace) {
    using ui::frame_cap::cap_for_display;
    EXPECT_EQ(cap_for_display(0, false), ui::frame_cap::NO_DISPLAY_CAP);
    EXPECT_EQ(cap_for_display(0, true), 0u);  // the display's refresh paces
    EXPECT_EQ(cap_for_display(30, false), 30u);
    EXPECT_EQ(cap_for_display(10, true), 10u);
}

TEST(FrameCap, EachReadLowersTheIdleFlag) {
    BATTERY = true;
    SETTING = -1;
    IDLE = true;
    const std::optional<uint32_t> forced = in_use::SWITCH().cap;
    EXPECT_EQ(cap_now(), forced ? cap_for(forced, -1, true, true) : 10u);
    EXPECT_FALSE(IDLE.load());
    EXPECT_EQ(cap_now(), forced ? *forced : 0u);
    BATTERY = false;
}

class FakeClock : public PaceClock {
public:
    Instant now() override { return t; }
    void sleep_for(Duration d) override {
        slept += d;
        t += d;
    }
    void yield() override {
        ++yields;
        t += microseconds(100);
    }
    Instant t{seconds(100)};
    Duration slept{};
    int yields = 0;
};

TEST(Pacer, TheFirstPaceNeverWaits) {
    FakeClock c;
    Pacer p(c);
    EXPECT_EQ(p.pace(60, true), c.t);
    EXPECT_EQ(c.slept, PaceClock::Duration::zero());
    EXPECT_EQ(c.yields, 0);
}

TEST(Pacer, SleepsAllButTheLastMillisecondThenYieldsToTheDeadline) {
    FakeClock c;
    Pacer p(c);
    const auto first = p.pace(60, true);
    c.t += milliseconds(5);  // the frame's own work
    const auto end = p.pace(60, true);
    const auto budget = duration_cast<PaceClock::Duration>(duration<double>(1.0 / 60));
    EXPECT_EQ(c.slept, budget - milliseconds(5) - milliseconds(1));
    EXPECT_EQ(c.yields, 10);  // the last millisecond in 0.1 ms yields
    EXPECT_GE(end - first, budget);
    EXPECT_LT(end - first, budget + microseconds(100));
}

TEST(Pacer, NoWaitWhenLateUnderAMillisecondLeftDisallowedOrUncapped) {
    struct Case {
        uint32_t cap;
        bool allowed;
        microseconds work;
        bool sleeps;
        int yields;
    };
    for (const Case& c : {Case{60, true, microseconds(20000), false, 0},   // the frame took longer
                          Case{60, true, microseconds(16000), false, 7},   // 0.67 ms left: yields only
                          Case{60, false, microseconds(1000), false, 0},   // a scripted screenshot
                          Case{0, true, microseconds(1000), false, 0}}) {  // no cap
        FakeClock clock;
        Pacer p(clock);
        p.pace(c.cap, c.allowed);
        clock.t += c.work;
        const auto before = clock.t;
        const auto end = p.pace(c.cap, c.allowed);
        EXPECT_EQ(clock.slept > PaceClock::Duration::zero(), c.sleeps) << c.work.count();
        EXPECT_EQ(clock.yields, c.yields) << c.work.count();
        if (c.yields == 0) {
            EXPECT_EQ(end, before);
        }
    }
}

TEST(Pacer, HoldsSixtyFramesASecondWithTheSetting) {
    FakeClock c;
    Pacer p(c);
    const auto start = p.pace(cap_for(std::nullopt, 60, false, false), true);
    PaceClock::Instant end{};
    for (int i = 0; i < 60; ++i) {
        c.t += milliseconds(3);
        end = p.pace(cap_for(std::nullopt, 60, false, false), true);
    }
    EXPECT_NEAR(duration<double>(end - start).count(), 1.0, 60 * 100e-6);
}

}  // namespace
}  // namespace ui::frame_cap
