#include "services/telemetry/perf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "services/telemetry/support.hpp"

// Counting allocations on this thread: the per-frame step allocates only
// for a screen's first frame.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
thread_local bool COUNTING = false;
thread_local std::uint64_t ALLOCATIONS = 0;
}  // namespace
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (COUNTING) ++ALLOCATIONS;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using telemetry::perf::Collector;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TelemetryPerf, FramesLandInHalfMillisecondBuckets) {
    const struct {
        double ms;
        std::size_t bucket;
    } cases[] = {{100.0, 200}, {99.9, 199}, {0.0, 0},      {0.49, 0}, {0.5, 1},
                 {NAN, 0},     {-3, 0},     {INFINITY, 0}, {1e9, 200}};
    for (const auto& c : cases) {
        Collector col;
        col.frame(seconds(1), "x", c.ms);
        EXPECT_EQ(col.slots().front().buckets[c.bucket], 1u) << c.ms;
    }
    Collector col;
    col.frame(seconds(1), "x", 1e9);
    EXPECT_EQ(col.slots().front().slowest, 600000.0f);
}

TEST(TelemetryPerf, SixteenSlotsAtMostTheLastOneOther) {
    Collector col;
    for (int i = 0; i < 20; ++i) col.frame(seconds(i), "screen " + std::to_string(i), 16);
    ASSERT_EQ(col.slots().size(), 16u);
    EXPECT_EQ(col.slots()[14].screen, "screen 14");
    EXPECT_EQ(col.slots()[15].screen, "other");
    EXPECT_EQ(col.slots()[15].frames, 5u);
}

// The last frame's screen is matched word by word: a name differing in any
// one byte, of any length, is another screen's.
TEST(TelemetryPerf, AScreenNameDifferingInAnyByteIsAnotherScreen) {
    for (std::size_t n = 0; n <= 24; ++n) {
        const std::string name(n, 'a');
        EXPECT_TRUE(telemetry::perf::same_text(name, std::string(n, 'a'))) << n;
        EXPECT_FALSE(telemetry::perf::same_text(name, std::string(n + 1, 'a'))) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = name;
            other[at] = 'b';
            EXPECT_FALSE(telemetry::perf::same_text(name, other)) << n << " at " << at;
            // Through the step: one buffer rewritten in place between frames.
            Collector col;
            std::string buffer = name;
            col.frame(seconds(1), buffer, 16);
            buffer[at] = 'b';
            col.frame(seconds(2), buffer, 16);
            ASSERT_EQ(col.slots().size(), 2u) << n << " at " << at;
            EXPECT_EQ(col.slots()[1].screen, other);
        }
    }
}

TEST(TelemetryPerf, QuantilesComeFromTheBucketsOrTheSlowestFrame) {
    Collector col;
    for (int i = 0; i < 10; ++i) col.frame(milliseconds(16 * i), "a", 16.2);
    for (int i = 0; i < 999; ++i) col.frame(milliseconds(1000 + i), "b", 10);
    col.frame(seconds(3), "b", 250);
    Collector two;
    for (int i = 0; i < 998; ++i) two.frame(milliseconds(i), "c", 10);
    two.frame(seconds(2), "c", 250);
    two.frame(seconds(2), "c", 250);
    auto w = col.take();
    ASSERT_EQ(w.screens.size(), 2u);
    EXPECT_FLOAT_EQ(w.screens[0].median_ms, 16.25f);
    EXPECT_FLOAT_EQ(w.screens[0].p99_ms, 16.25f);
    EXPECT_FLOAT_EQ(w.screens[0].p999_ms, 16.25f);
    EXPECT_FLOAT_EQ(w.screens[1].median_ms, 10.25f);
    EXPECT_FLOAT_EQ(w.screens[1].p999_ms, 10.25f) << "one slow frame in 1,000 stays in its bucket";
    EXPECT_FLOAT_EQ(two.take().screens[0].p999_ms, 250.0f) << "two reach the slowest";
    EXPECT_TRUE(col.slots().empty());
}

TEST(TelemetryPerf, ScreenTimeCountsAtMostASecondAGap) {
    Collector col;
    col.frame(seconds(10), "a", 16);
    col.frame(seconds(10) + milliseconds(500), "a", 16);
    col.frame(seconds(610), "a", 16);
    EXPECT_DOUBLE_EQ(col.slots().front().seconds, 1.5);
    (void)col.take();
    col.frame(seconds(700), "a", 16);
    EXPECT_DOUBLE_EQ(col.slots().front().seconds, 0.0) << "the first frame after a report adds nothing";
    for (int i = 0; i < 40; ++i) col.load("l", 1);
    EXPECT_EQ(col.take().loads.size(), 32u);
}

TEST(TelemetryPerf, NoAllocationPerFrameAfterAScreensFirst) {
    Collector col;
    const std::string name = "world map with a long enough name to live on the heap";
    col.frame(seconds(1), name, 16);
    ALLOCATIONS = 0;
    COUNTING = true;
    for (int i = 0; i < 1000; ++i) col.frame(seconds(1) + milliseconds(i), name, 16.5);
    COUNTING = false;
    EXPECT_EQ(ALLOCATIONS, 0u);
}

TEST(TelemetryPerf, AReportNeedsFiguresAndAGoodId) {
    using morvek_test::telemetry_rig::Rig;
    Rig rig(telemetry::Consent::Yes);
    wire::analytics::DeviceInfo d;
    d.os = "linux";
    EXPECT_FALSE(telemetry::perf::report(rig.hub->install_id(), d, {}, {}, std::nullopt));
    Collector col;
    col.frame(seconds(1), "a", 16);
    EXPECT_FALSE(telemetry::perf::report("bad", d, {}, col.take(), std::nullopt));
    col.frame(seconds(1), "a", 16);
    auto r = telemetry::perf::report(rig.hub->install_id(), d, {{"preset", "high"}}, col.take(), std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_TRUE(telemetry::perf::enqueue(*rig.hub, *r));
    EXPECT_EQ(rig.paths(), std::vector<std::string>{"/v1/perf"});
}

}  // namespace
