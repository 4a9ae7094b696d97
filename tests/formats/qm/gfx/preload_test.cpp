#include "formats/qm/gfx/preload.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "core/budget/budget.hpp"
#include "formats/qm/gfx/temp_dir.hpp"
#include "formats/qm/gfx/picture_cache.hpp"
#include "support/formats/qm/gfx/preload.hpp"

namespace {

namespace pl = qm::gfx::preload;
using namespace std::chrono_literals;
using qm::gfx::Image;

// A gate the fake loader waits at, opened by the test.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock l(m);
        cv.wait(l, [&] { return open; });
    }
    void release() {
        {
            std::lock_guard l(m);
            open = true;
        }
        cv.notify_all();
    }
};

pl::Loaded pictures(size_t bytes, pl::Source::Kind kind = pl::Source::Kind::Decoded) {
    Image im = qm::gfx::blank(uint32_t(bytes / 4), 1);
    return pl::Loaded{{im}, pl::Source{kind, {}}};
}

// Waits for the store to reach `f`, woken by each change the store tells;
// the test's own time limit ends a wait that never ends.
template <class F>
void wait_until(F f) {
    std::unique_lock l(pl::STORE_MUTEX);
    pl::CHANGED.wait(l, [&] { return f(pl::STORE); });
}

pl::State state_of(const pl::Store& s, const std::string& p) {
    auto it = s.states.find(p);
    return it == s.states.end() ? pl::State(-1) : it->second;
}
pl::State state_of(const std::string& p) {
    std::lock_guard l(pl::STORE_MUTEX);
    return state_of(pl::STORE, p);
}
bool in_states(const std::string& p) {
    std::lock_guard l(pl::STORE_MUTEX);
    return pl::STORE.states.count(p) != 0;
}

class Preload : public ::testing::Test {
protected:
    // A member, not a test's local: a worker let through it still returns
    // from its wait after the test's body ends, until TearDown sees the
    // store empty.
    Gate gate;
    void SetUp() override { pl::forget_ready(); }
    void TearDown() override {
        morvek_test::set_preload_loader({});
        morvek_test::wait_cache_writer_idle();
        wait_until([](const pl::Store& s) { return s.states.empty() && s.queue.empty(); });
        std::lock_guard l(pl::STORE_MUTEX);
        pl::STORE.cap = pl::CAP_BYTES;
    }
};

TEST_F(Preload, ReaderWaitsForTheWorkerAndSharesItsList) {
    morvek_test::set_preload_loader([&](const std::string& p) -> qm::QmResult<pl::Loaded> {
        if (p == "w/slow") gate.wait();
        return pictures(64);
    });
    pl::preload({"w/slow"});
    wait_until([](const pl::Store& s) { return state_of(s, "w/slow") == pl::State::Loading; });
    pl::preload({"w/slow"});  // under way: nothing queued
    {
        std::lock_guard l(pl::STORE_MUTEX);
        EXPECT_TRUE(pl::STORE.queue.empty());
    }
    pl::Pictures got;
    std::thread reader([&] { got = pl::decode_shared("w/slow").value(); });
    std::this_thread::sleep_for(20ms);
    gate.release();
    reader.join();
    std::lock_guard l(pl::STORE_MUTEX);
    ASSERT_TRUE(pl::STORE.ready.count("w/slow"));
    EXPECT_EQ(got.get(), pl::STORE.ready["w/slow"].get());
}

TEST_F(Preload, QueuedPathIsTakenOverByTheReader) {
    std::atomic<std::thread::id> loaded_on{};
    morvek_test::set_preload_loader([&](const std::string& p) -> qm::QmResult<pl::Loaded> {
        if (p.rfind("q/block", 0) == 0) gate.wait();
        if (p == "q/wanted") loaded_on = std::this_thread::get_id();
        return pictures(16);
    });
    pl::preload({"q/block1", "q/block2", "q/wanted"});
    wait_until([](const pl::Store& s) {
        return state_of(s, "q/block1") == pl::State::Loading && state_of(s, "q/block2") == pl::State::Loading;
    });
    EXPECT_EQ(state_of("q/wanted"), pl::State::Queued);
    ASSERT_TRUE(pl::decode_shared("q/wanted"));
    EXPECT_EQ(loaded_on.load(), std::this_thread::get_id());
    {
        std::lock_guard l(pl::STORE_MUTEX);
        EXPECT_TRUE(pl::STORE.queue.empty());
    }
    gate.release();
}

TEST_F(Preload, DecodedPicturesLeaveMemoryOnceCachedUnlessHeld) {
    testdir::ScratchDir dir;
    morvek_test::set_preload_loader([&](const std::string& p) -> qm::QmResult<pl::Loaded> {
        auto l = pictures(32);
        l.source.slot = pl::CacheSlot{dir.path, std::hash<std::string>{}(p)};
        return l;
    });
    pl::hold({"c/held"});
    pl::preload({"c/free", "c/held"});
    wait_until([](const pl::Store& s) { return !s.states.count("c/free") && !s.states.count("c/held"); });
    morvek_test::wait_cache_writer_idle();
    EXPECT_FALSE(pl::is_ready("c/free"));
    EXPECT_TRUE(pl::is_ready("c/held"));
    {
        std::lock_guard l(pl::STORE_MUTEX);
        EXPECT_TRUE(pl::STORE.cached.count("c/free") && pl::STORE.dropped.count("c/free"));
    }
    EXPECT_TRUE(
        std::filesystem::exists(qm::gfx::picture_cache::entry_path(dir.path, std::hash<std::string>{}("c/free"))));
    pl::release("c/held");
    EXPECT_FALSE(pl::is_ready("c/held"));
}

TEST_F(Preload, CacheReadsAreKeptOnlyWhenHeld) {
    morvek_test::set_preload_loader(
        [](const std::string&) -> qm::QmResult<pl::Loaded> { return pictures(8, pl::Source::Kind::Cache); });
    pl::hold({"r/held"});
    pl::preload({"r/free", "r/held"});
    wait_until([](const pl::Store& s) { return !s.states.count("r/free") && !s.states.count("r/held"); });
    EXPECT_FALSE(pl::is_ready("r/free"));
    EXPECT_TRUE(pl::is_ready("r/held"));
}

TEST_F(Preload, CapStopsBackgroundDecodingButNotDemand) {
    morvek_test::set_preload_loader([&](const std::string& p) -> qm::QmResult<pl::Loaded> {
        if (p == "cap/big") gate.wait();
        return pictures(p == "cap/small" ? 100 : 1000);
    });
    {
        std::lock_guard l(pl::STORE_MUTEX);
        pl::STORE.cap = 1500;
    }
    pl::preload({"cap/small"});
    wait_until([](const pl::Store& s) { return s.ready.count("cap/small") != 0; });
    // Both workers busy on big pictures, one more queued behind them.
    pl::preload({"cap/big", "cap/big2", "cap/rest"});
    wait_until([](const pl::Store& s) { return state_of(s, "cap/big") == pl::State::Loading; });
    gate.release();
    wait_until([](const pl::Store& s) { return s.states.empty(); });
    EXPECT_TRUE(pl::is_ready("cap/big") != pl::is_ready("cap/big2"));  // one fits, the next passes the cap
    EXPECT_FALSE(pl::is_ready("cap/rest"));
    auto demand = pl::decode_shared("cap/rest");
    ASSERT_TRUE(demand);
    EXPECT_TRUE(pl::is_ready("cap/rest"));
}

TEST_F(Preload, OldGenerationResultsAreHandedBackButNotStored) {
    testdir::ScratchDir dir;
    uint64_t g;
    {
        std::lock_guard l(pl::STORE_MUTEX);
        g = pl::STORE.generation;
    }
    pl::forget_ready();
    auto loaded = pictures(16);
    loaded.source.slot = pl::CacheSlot{dir.path, 77};
    auto r = pl::finish("g/old", loaded, g, true);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)->size(), 1u);
    EXPECT_FALSE(pl::is_ready("g/old"));
    morvek_test::wait_cache_writer_idle();
    EXPECT_TRUE(std::filesystem::exists(qm::gfx::picture_cache::entry_path(dir.path, 77)));
    std::lock_guard l(pl::STORE_MUTEX);
    EXPECT_FALSE(pl::STORE.cached.count("g/old"));
}

TEST_F(Preload, ThrowingLoaderLeavesNoWaiterHanging) {
    morvek_test::set_preload_loader([](const std::string& p) -> qm::QmResult<pl::Loaded> {
        if (p.rfind("t/boom", 0) == 0) throw std::bad_alloc();
        return pictures(4);
    });
    EXPECT_THROW((void)pl::decode_shared("t/boom"), std::bad_alloc);
    EXPECT_FALSE(in_states("t/boom"));
    pl::preload({"t/boom2"});
    wait_until([](const pl::Store& s) { return !s.states.count("t/boom2"); });
    // Errors pass through and are not stored.
    morvek_test::set_preload_loader([](const std::string&) -> qm::QmResult<pl::Loaded> {
        return base::err(qm::QmError::BadValue{"SPI size", 0});
    });
    auto e = pl::decode_shared("t/err");
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().text(), "bad SPI size at offset 0x0");
    EXPECT_FALSE(in_states("t/err"));
}

class FakeClock : public pl::Clock {
public:
    std::chrono::steady_clock::time_point t{};
    std::chrono::steady_clock::time_point now() const override { return t; }
};

class FakeUploader : public pl::Uploader {
public:
    FakeClock& clock;
    std::vector<std::string> done;
    explicit FakeUploader(FakeClock& c) : clock(c) {}
    void upload(const pl::Pending& item) override {
        done.push_back(item.path);
        clock.t += 1ms;
    }
};

TEST_F(Preload, UploadsStayWithinTheFrameBudget) {
    morvek_test::set_preload_loader([](const std::string&) -> qm::QmResult<pl::Loaded> { return pictures(4); });
    ASSERT_TRUE(pl::decode_shared("u/B") && pl::decode_shared("u/C"));
    pl::hold({"u/B", "u/C"});
    FakeClock clock;
    FakeUploader up(clock);
    std::deque<pl::Pending> pending = {
        {"u/A", pl::ArtKind::Portrait, 1, ""}, {"u/B", pl::ArtKind::Terrain, 2, ""}, {"u/C", pl::ArtKind::Item, 3, ""}};
    const auto within = [&clock](double ms) {
        return budget::Allowance(ms, pl::COUNTED_UPLOADS, [&clock] { return clock.now(); });
    };
    auto none = within(0.0), one = within(1.0);
    EXPECT_EQ(pl::upload_within_budget(pending, none, up, clock), 0u);
    EXPECT_EQ(pending.size(), 3u);
    EXPECT_EQ(pl::upload_within_budget(pending, one, up, clock), 1u);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].path, "u/A");
    EXPECT_EQ(pending[1].path, "u/C");
    EXPECT_EQ(up.done, std::vector<std::string>{"u/B"});
    {
        std::lock_guard l(pl::STORE_MUTEX);
        EXPECT_FALSE(pl::STORE.holds.count("u/B"));  // released after its upload
        EXPECT_TRUE(pl::STORE.holds.count("u/C"));
    }
    auto five = within(5.0);
    EXPECT_EQ(pl::upload_within_budget(pending, five, up, clock), 1u);
    EXPECT_EQ(pending.size(), 1u);
}

}  // namespace
