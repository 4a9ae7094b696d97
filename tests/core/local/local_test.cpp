#include "core/local/local.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/diag/panic.hpp"

namespace {

constinit local::Local<int> COUNTER{[] { return 0; }};

int INIT_CALLS = 0;
constinit local::Local<std::string> COUNTED{[] {
    ++INIT_CALLS;
    return std::string("fresh");
}};

TEST(Local, NumbersComeFromOneCounterAndValuesStayPut) {
    constinit static local::Local<double> FRESH{[] { return 1.5; }};
    uint64_t next = local::NEXT_ID.load();
    double& a = FRESH.slot();
    EXPECT_EQ(FRESH.number(), next);
    EXPECT_EQ(local::NEXT_ID.load(), next + 1);
    a = 7;
    EXPECT_EQ(&FRESH.slot(), &a);
    EXPECT_EQ(FRESH.slot(), 7);

    COUNTED.slot();
    int calls = INIT_CALLS;
    COUNTED.with([](std::string& s) { s += "!"; });
    EXPECT_EQ(INIT_CALLS, calls);
    EXPECT_EQ(COUNTED.slot(), "fresh!");
}

TEST(Local, ThreadsHaveTheirOwnValues) {
    COUNTER.slot() = 41;
    std::vector<int> seen(4, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([i, &seen] {
            seen[i] = COUNTER.slot();  // built fresh on this thread
            for (int k = 0; k <= i; ++k) ++COUNTER.slot();
            seen[i] = seen[i] * 100 + COUNTER.slot();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(COUNTER.slot(), 41);
}

TEST(Local, ThreadArrayReachesTheLargestNumberUsed) {
    constinit static local::Local<int> LATE{[] { return 3; }};
    uint64_t n = LATE.number();
    std::size_t len = 0;
    std::thread([&] {
        LATE.slot();
        len = local::detail::LEN;
    }).join();
    EXPECT_EQ(len, n + 1);
}

constinit local::Local<local::Cell<std::vector<int>>> LIST{[] { return local::Cell<std::vector<int>>{}; }};
constinit local::Local<local::Cell<int>> OTHER{[] { return local::Cell<int>{5}; }};

TEST(Local, BorrowsAreCheckedAndReleasedOnUnwinding) {
    LIST.with_borrow_mut([](std::vector<int>& v) { v.push_back(1); });
    EXPECT_THROW(LIST.with_borrow_mut([](std::vector<int>&) { LIST.with_borrow_mut([](std::vector<int>&) {}); }),
                 diag::Panic);
    EXPECT_THROW(LIST.with_borrow_mut([](std::vector<int>&) { LIST.with_borrow([](const std::vector<int>&) {}); }),
                 diag::Panic);
    // Released after the panics unwound; another slot works inside a closure.
    int other = LIST.with_borrow([](const std::vector<int>& v) {
        return static_cast<int>(v.size()) + OTHER.with_borrow([](const int& x) { return x; });
    });
    EXPECT_EQ(other, 6);
    LIST.with_borrow([](const std::vector<int>&) { LIST.with_borrow([](const std::vector<int>&) {}); });
}

constinit local::Local<int> BASE{[] { return 10; }};
constinit local::Local<int> DERIVED{[] { return BASE.slot() + 1; }};

TEST(Local, InitMayUseOtherSlots) {
    std::thread([] { EXPECT_EQ(DERIVED.slot(), 11); }).join();
}

// Teardown: values die in slot-number order, and accesses from their
// destructors see a destroyed store.
std::vector<std::string> DEATHS;
struct Noisy {
    std::string name;
    ~Noisy() {
        if (name.empty()) return;
        bool got = COUNTER.try_with([](int&) { return true; }).has_value();
        bool panicked = false;
        try {
            COUNTER.slot();
        } catch (const diag::Panic&) {
            panicked = true;
        }
        DEATHS.push_back(name + (got ? " saw" : " nothing") + (panicked ? " panic" : ""));
    }
};
constinit local::Local<Noisy> FIRST{[] { return Noisy{"first"}; }};
constinit local::Local<Noisy> SECOND{[] { return Noisy{"second"}; }};

TEST(Local, TeardownGoesInNumberOrder) {
    FIRST.number();
    SECOND.number();
    DEATHS.clear();
    std::thread([] {
        SECOND.slot();  // built first, numbered later
        FIRST.slot();
        COUNTER.slot();
    }).join();
    EXPECT_EQ(DEATHS, (std::vector<std::string>{"first nothing panic", "second nothing panic"}));
}

}  // namespace
