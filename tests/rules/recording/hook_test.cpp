#include "rules/recording/hook.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "rules/rng/trace.hpp"

using namespace rules::recording;

namespace {

struct Recorded : hook::Recorder {
    std::vector<stream::Entry>* into;
    explicit Recorded(std::vector<stream::Entry>* v) : into(v) {}
    void record(stream::Entry e) override { into->push_back(std::move(e)); }
};

stream::Payload action(const char* text) { return actions::PlayerAction{text}; }

// Each test runs on a thread of its own, so it starts from a fresh hook.
template <class F>
void on_fresh_thread(F f) {
    std::thread(f).join();
}

}  // namespace

TEST(RecordEntry, NeitherTapNorRecorder) {
    on_fresh_thread([] {
        hook::record_entry(action("move"));
        hook::HOOK.with_borrow([](const hook::Hook& h) {
            EXPECT_FALSE(h.tap);
            EXPECT_FALSE(h.recorder);
        });
    });
}

TEST(RecordEntry, TapGetsACopyAndTheRecorderThePayload) {
    on_fresh_thread([] {
        std::vector<stream::Entry> recorded;
        hook::HOOK.with_borrow_mut([&](hook::Hook& h) {
            h.tap.emplace();
            h.recorder = std::make_unique<Recorded>(&recorded);
            h.last = {7, 3};
        });
        hook::record_entry(action("hire"));
        hook::record_entry(stream::EngineOutcome{1, 42}, stream::Stamp{9, 1});
        std::vector<stream::Entry> want = {{action("hire"), {7, 3}}, {stream::EngineOutcome{1, 42}, {9, 1}}};
        EXPECT_EQ(recorded, want);
        hook::HOOK.with_borrow([&](const hook::Hook& h) { EXPECT_EQ(h.tap->entries, want); });
    });
}

TEST(RecordEntry, ReadOnlyRecordsNothing) {
    on_fresh_thread([] {
        std::vector<stream::Entry> recorded;
        hook::HOOK.with_borrow_mut([&](hook::Hook& h) {
            h.tap.emplace();
            h.recorder = std::make_unique<Recorded>(&recorded);
            h.read_only = true;
        });
        hook::record_entry(action("buy"));
        EXPECT_TRUE(recorded.empty());
        hook::HOOK.with_borrow([](const hook::Hook& h) { EXPECT_TRUE(h.tap->entries.empty()); });
    });
}

TEST(TraceDraw, OnlyWhileSwitchedOn) {
    on_fresh_thread([] {
        using rules::rng::trace::DRAWS;
        rules::rng::trace::trace_draw(1, 6);
        DRAWS.with_borrow([](const auto& d) { EXPECT_FALSE(d); });
        DRAWS.with_borrow_mut([](auto& d) { d.emplace(); });
        const unsigned line = __LINE__ + 1;
        rules::rng::trace::trace_draw(12345, 100);
        DRAWS.with_borrow([&](const auto& d) {
            ASSERT_EQ(d->size(), 1u);
            EXPECT_EQ((*d)[0].state, 12345u);
            EXPECT_EQ((*d)[0].bound, 100);
            EXPECT_EQ((*d)[0].site.line(), line);
        });
    });
}
