// Budgets by the wall clock in play and by counted steps and the
// interface's time while its clock is fixed; a slow machine is stood for by
// steps that each take longer than a whole wall budget.
#include "core/budget/budget.hpp"
#include "support/core/budget/slow_steps.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> FIXED_NOW{false};
std::atomic<double> SECONDS{0};

bool fixed() { return FIXED_NOW.load(); }
double seconds() { return SECONDS.load(); }
// An interface clock that moves on half a second each time it is read.
std::atomic<int> READS{0};
double stepping() {
    ++READS;
    return SECONDS.exchange(SECONDS.load() + 0.5);
}

// The test's own interface clock in place of the program's.
class Budget : public ::testing::Test {
protected:
    void SetUp() override { before_ = budget::follow({&fixed, &seconds}); }
    void TearDown() override {
        budget::slow_steps(0us);
        budget::follow(before_);
        FIXED_NOW = false;
        SECONDS = 0;
    }
    budget::Source before_;
};

TEST_F(Budget, StepsAreTimedInPlayAndCountedUnderTheFixedClock) {
    struct Case {
        bool fixed;
        double ms;
        uint64_t steps;
        uint64_t asked;
        uint64_t taken;  // the yeses
        double used;     // -1: measured, at least one slow step
    };
    const Case cases[] = {
        // Each step takes 20 ms: the 8 ms of play stop the first.
        {false, 8, 3, 5, 0, -1},
        {false, 8, budget::Allowance::ALL, 5, 0, -1},
        // Counted, a slow machine takes the same steps as a fast one.
        {true, 8, 3, 5, 3, 8},
        {true, 8, 4, 2, 2, 4},
        {true, 4, 0, 3, 0, 0},
        {true, 8, budget::Allowance::ALL, 5, 5, 0},
    };
    budget::slow_steps(20ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixed << " " << c.ms << " " << c.steps);
        FIXED_NOW = c.fixed;
        budget::Allowance a(c.ms, c.steps);
        EXPECT_EQ(a.counting(), c.fixed);
        uint64_t yes = 0;
        for (uint64_t i = 0; i < c.asked; ++i) yes += a.more() ? 1 : 0;
        EXPECT_EQ(yes, c.taken);
        if (c.used < 0) {
            EXPECT_GE(a.used_ms(), 20.0);
        } else {
            EXPECT_EQ(a.used_ms(), c.used);
        }
    }
}

TEST_F(Budget, PlayReadsTheGivenClockBeforeEachStep) {
    // A clock that moves a millisecond a reading: the start, then 0..3 pass, 4 does not.
    auto t = budget::Clock::time_point{};
    budget::Allowance a(4, 0, [&t] {
        const auto was = t;
        t += 1ms;
        return was;
    });
    int yes = 0;
    while (a.more()) ++yes;
    EXPECT_EQ(yes, 3);
    EXPECT_EQ(a.used_ms(), 5.0);
}

TEST_F(Budget, TimersReadTheInterfaceTimeUnderTheFixedClock) {
    EXPECT_FALSE(budget::counted());
    const auto before = budget::Clock::now();
    EXPECT_GE(budget::now(), before);
    FIXED_NOW = true;
    SECONDS = 2.5;
    EXPECT_TRUE(budget::counted());
    EXPECT_EQ(budget::now().time_since_epoch(), 2500ms);
    // A wait of two interface seconds ends once the frames cover them, not
    // before: an interface clock that moves half a second a reading is read
    // at 2.5 (the start), 3.0, 3.5 and 4.0 (short) and 4.5 (covered).
    budget::follow({&fixed, &stepping});
    READS = 0;
    budget::sleep_for(2s);
    EXPECT_EQ(READS.load(), 5);
    EXPECT_EQ(SECONDS.load(), 5.0);
    // Without a registered clock nothing is counted.
    budget::follow({});
    EXPECT_FALSE(budget::counted());
}

// A background job's answer: looked at in play, waited for while counted,
// so the frame it lands in does not depend on the job's pace.
TEST_F(Budget, AJobsAnswerLandsInTheFrameThatAsksUnderTheFixedClock) {
    EXPECT_FALSE(budget::landed(std::future<int>()));
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        FIXED_NOW = fixed;
        std::promise<int> promise;
        std::shared_future<int> answer = promise.get_future().share();
        std::atomic<bool> go{false};
        std::thread job([&] {
            while (!go.load()) std::this_thread::yield();
            promise.set_value(7);
        });
        if (!fixed) {
            EXPECT_FALSE(budget::landed(answer)) << "not there yet, and not waited for";
        }
        go = true;
        if (fixed) {
            EXPECT_TRUE(budget::landed(answer));
        }
        job.join();
        EXPECT_TRUE(budget::landed(answer));
        EXPECT_EQ(answer.get(), 7);
    }
}

}  // namespace
