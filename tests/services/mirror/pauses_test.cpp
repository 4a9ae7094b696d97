#include "services/mirror/pauses.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/platform/folders.hpp"

#include "support/env.hpp"
#include "support/services/mirror/use_hooks.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using mirror::Host;
using morvek_test::net::FakeClock;

constexpr const char* OWN = "https://own.test/hub/a";
constexpr const char* GH = "https://site.test/morvek-test/morvek/a";
constexpr const char* OTHER = "https://other.test/a";

double secs(mirror::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

TEST(MirrorPauses, ThrottleWaitsGrowJitteredAndCapped) {
    mirror::Pauses p;
    auto t0 = mirror::Clock::time_point{} + 1000h;
    // Bases 2, 4, 8, 16, 32, then 64 capped at 60; jitter 0 and 1 give the ends.
    const double bases[] = {2, 4, 8, 16, 32, 60, 60, 60};
    for (double base : bases) {
        EXPECT_DOUBLE_EQ(p.throttled(Host::GitHub, t0, std::nullopt, 0.0).count(), 0.75 * base);
    }
    mirror::Pauses q;
    EXPECT_DOUBLE_EQ(q.throttled(Host::Own, t0, std::nullopt, 1.0).count(), 2.5);
    EXPECT_DOUBLE_EQ(q.throttled(Host::Own, t0, std::nullopt, 7.0).count(), 5.0);   // clamped to 1
    EXPECT_DOUBLE_EQ(q.throttled(Host::Own, t0, std::nullopt, -3.0).count(), 6.0);  // clamped to 0
    EXPECT_EQ(q.entry(Host::Own)->strikes, 3u);
    EXPECT_FALSE(q.entry(Host::GitHub));
}

TEST(MirrorPauses, RetryAfterAndTheLongerPause) {
    mirror::Pauses p;
    auto t0 = mirror::Clock::time_point{} + 1000h;
    EXPECT_DOUBLE_EQ(p.throttled(Host::Own, t0, 3600, 0.5).count(), 60.0);
    EXPECT_NEAR(secs(p.remaining(Host::Own, t0)), 60.0, 1e-6);
    // A retry-after of 0 leaves the end where it was and still adds a strike.
    EXPECT_DOUBLE_EQ(p.throttled(Host::Own, t0 + 1s, 0, 0.5).count(), 0.0);
    EXPECT_NEAR(secs(p.remaining(Host::Own, t0)), 60.0, 1e-6);
    EXPECT_EQ(p.entry(Host::Own)->strikes, 2u);
    // An earlier end never shortens the pause.
    p.throttled(Host::Own, t0 + 2s, 1, 0.5);
    EXPECT_NEAR(secs(p.remaining(Host::Own, t0)), 60.0, 1e-6);
    // The stall minute pushes it later, strikes unchanged.
    p.stalled(Host::Own, t0 + 30s);
    EXPECT_NEAR(secs(p.remaining(Host::Own, t0)), 90.0, 1e-6);
    EXPECT_EQ(p.entry(Host::Own)->strikes, 3u);
    // A passed pause keeps its entry until an answer.
    EXPECT_EQ(p.remaining(Host::Own, t0 + 100s), mirror::Clock::duration::zero());
    EXPECT_TRUE(p.entry(Host::Own));
    p.answered(Host::Own);
    EXPECT_FALSE(p.entry(Host::Own));
    EXPECT_DOUBLE_EQ(p.throttled(Host::Own, t0, std::nullopt, 0.0).count(), 1.5);
}

struct MirrorTable : ::testing::Test {
    morvek_test::UseIdentity identity{morvek_test::net::test_identity()};
    FakeClock clock;
    morvek_test::UseHooks hooks{clock.hooks(0.0)};
};

TEST_F(MirrorTable, ThrottlesAndStallsPerKind) {
    ::testing::internal::CaptureStderr();
    mirror::throttled(GH, std::nullopt);
    mirror::note_failure(OWN, "stalled", std::nullopt);
    mirror::note_failure(GH, "stalled", std::nullopt);
    mirror::note_failure(OTHER, "HTTP 429", 5);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("http: site.test: throttled, its requests wait 1.5 s"), std::string::npos) << log;
    EXPECT_NE(log.find("http: own.test: stalled (retry-after none)"), std::string::npos) << log;
    EXPECT_NE(log.find("http: own.test: stalled, paused for 60 s"), std::string::npos) << log;
    EXPECT_EQ(log.find("site.test: stalled, paused"), std::string::npos) << log;
    EXPECT_NE(log.find("http: site.test: stalled (retry-after none)"), std::string::npos) << log;
    EXPECT_NE(log.find("http: other.test: HTTP 429 (retry-after 5)"), std::string::npos) << log;
    EXPECT_TRUE(mirror::paused(OWN));
    EXPECT_TRUE(mirror::held_back("https://morvek-test.pages.test/x"));  // all code-host names share a pause
    EXPECT_FALSE(mirror::paused(OTHER));
    clock.advance(61s);
    EXPECT_FALSE(mirror::paused(OWN));
    mirror::answered(GH);
    EXPECT_FALSE(mirror::paused(GH));
}

TEST_F(MirrorTable, NoteFailureThrottlesOnThrottleTexts) {
    ::testing::internal::CaptureStderr();
    mirror::note_failure(GH, "HTTP 503", 12);
    (void)::testing::internal::GetCapturedStderr();
    std::lock_guard guard(mirror::PAUSES.lock);
    EXPECT_NEAR(secs(mirror::PAUSES.pauses.remaining(Host::GitHub, clock.now())), 9.0, 1e-6);
}

TEST_F(MirrorTable, OrderPutsHeldBackHostsLast) {
    ::testing::internal::CaptureStderr();
    mirror::throttled(OWN, 10);
    (void)::testing::internal::GetCapturedStderr();
    std::vector<std::string> list = {OWN, GH, OTHER};
    std::vector<std::string_view> want = {GH, OTHER, OWN};
    EXPECT_EQ(mirror::order(list), want);
}

TEST_F(MirrorTable, WaitHostSleepsInStepsOfAtMost100ms) {
    {
        std::lock_guard guard(mirror::PAUSES.lock);
        mirror::PAUSES.pauses.stalled(Host::Own, clock.now() - 60s + 250ms);
    }
    mirror::wait_host(OWN, [] { return false; });
    std::vector<std::chrono::milliseconds> want = {100ms, 100ms, 50ms};
    EXPECT_EQ(clock.sleeps(), want);
    {
        std::lock_guard guard(mirror::PAUSES.lock);
        mirror::PAUSES.pauses.stalled(Host::Own, clock.now());
    }
    mirror::wait_host(OWN, [] { return true; });
    mirror::wait_host(OTHER, [] { return false; });
    EXPECT_EQ(clock.sleeps().size(), 3u);
}

TEST(MirrorTexts, ThrottleTexts) {
    struct Case {
        const char* text;
        bool throttle;
    } cases[] = {
        {"HTTP 429", true},
        {"HTTP 503 retry-after 3", true},
        {"error: 503 (busy)", true},
        {"HTTP 4290", false},
        {"HTTP 4290 then HTTP 429", true},
        {"HTTP 500", false},
        {"http 429", false},
        {"", false},
        {"error: 4291, error: 429x", true},
    };
    for (const auto& c : cases) EXPECT_EQ(mirror::is_throttle(c.text), c.throttle) << c.text;
}

TEST(MirrorTexts, StatusReplies) {
    using Reply = std::optional<std::pair<std::uint16_t, std::optional<std::uint64_t>>>;
    struct Case {
        const char* text;
        Reply reply;
    } cases[] = {
        {"HTTP 503 retry-after 12", Reply{{503, 12}}},
        {"HTTP 429 retry-after soon", Reply{{429, std::nullopt}}},
        {"HTTP  +404 ", Reply{{404, std::nullopt}}},
        {"HTTP 429 retry-after 99999999999999999999", Reply{{429, std::nullopt}}},
        {"HTTP 429 retry-after 18446744073709551615", Reply{{429, 18446744073709551615ull}}},
        {"HTTP 70000", std::nullopt},
        {"HTTP 65535", Reply{{65535, std::nullopt}}},
        {"HTTP 4o4", std::nullopt},
        {"error: 429", std::nullopt},
        {"HTTP ", std::nullopt},
        {"HTTP+1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(mirror::http_reply(c.text), c.reply) << c.text;
}

TEST(MirrorJitter, SeedsFromTheWallClockAndStaysInRange) {
    mirror::Hooks h;
    h.wall_since_1970 = [] { return std::chrono::nanoseconds(-5); };
    morvek_test::UseHooks use(h);
    std::lock_guard guard(mirror::PAUSES.lock);
    // Seed 1 before 1970: the first xorshift state from 1.
    std::uint64_t s = 1;
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    EXPECT_DOUBLE_EQ(mirror::unit_random(), static_cast<double>(s >> 11) / 9007199254740992.0);
    for (int i = 0; i < 1000; ++i) {
        double u = mirror::unit_random();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

// Many requesters at once: every throttle counts, nothing races (run under
// ThreadSanitizer in the sanitizer builds).
TEST_F(MirrorTable, EightThreadsThrottleAndWaitTogether) {
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                mirror::throttled(t % 2 ? OWN : GH, 0);
                (void)mirror::paused(OWN);
                mirror::wait_host(GH, [] { return true; });
                (void)mirror::order({OWN, GH});
            }
        });
    for (auto& th : threads) th.join();
    (void)::testing::internal::GetCapturedStderr();
    std::lock_guard guard(mirror::PAUSES.lock);
    EXPECT_EQ(mirror::PAUSES.pauses.entry(Host::Own)->strikes, 200u);
    EXPECT_EQ(mirror::PAUSES.pauses.entry(Host::GitHub)->strikes, 200u);
}

TEST(MirrorOldPref, RemovesTheFileFromTheCacheFolder) {
    morvek_test::TempDir home;
    morvek_test::EnvVar env("HOME", home.path().string());
    auto cache = platform::cache_dir();
    ASSERT_TRUE(cache);
    std::filesystem::create_directories(*cache);
    std::filesystem::path pref = *cache / "mirror-pref.json";
    { std::ofstream(pref) << "{}"; }
    mirror::remove_old_pref();
    EXPECT_FALSE(std::filesystem::exists(pref));
    mirror::remove_old_pref();  // nothing there: no failure
}

}  // namespace
