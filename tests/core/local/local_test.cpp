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

// Teardown: values die in slot-number order, and their destructors may
// reach any slot: a later one still holds its value, an earlier one gives a
// fresh value, which dies in turn. A lookup that does not build sees none.
std::vector<std::string> DEATHS;
struct Mark {
    std::string name;
    ~Mark();
};
constinit local::Local<Mark> EARLY{[] { return Mark{"early (fresh)"}; }};
constinit local::Local<Mark> LATE{[] { return Mark{"late (fresh)"}; }};
// What a destructor found in the other slot, or that reaching it panicked.
std::string reached(const local::Local<Mark>& other) {
    try {
        return other.slot().name;
    } catch (const diag::Panic&) {
        return "a panic";
    }
}
Mark::~Mark() {
    if (name.empty()) return;
    const bool looked = COUNTER.try_with([](int&) {});
    if (name == "early") DEATHS.push_back("early saw " + reached(LATE) + (looked ? ", and the counter" : ""));
    else if (name == "late") DEATHS.push_back("late saw " + reached(EARLY) + (looked ? ", and the counter" : ""));
    else DEATHS.push_back(name + " died");
}

TEST(Local, TeardownGoesInNumberOrderAndDestructorsReachAnySlot) {
    EARLY.number();
    LATE.number();
    DEATHS.clear();
    std::thread([] {
        LATE.slot().name = "late";  // built first, numbered later
        EARLY.slot().name = "early";
        COUNTER.slot();
    }).join();
    EXPECT_EQ(DEATHS, (std::vector<std::string>{"early saw late", "late saw early (fresh)", "early (fresh) died"}));
}

}  // namespace
