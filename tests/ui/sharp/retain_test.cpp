#include "ui/sharp/retain.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sharp/sprites.hpp"

namespace ui::sharp::retain {
namespace {

struct Drawn {
    std::vector<std::string> log;
    void mark(State& s, const char* name, const Clip& clip) {
        segment_mark_in(
            s, name, clip, [&](size_t i) { log.push_back("segment " + std::to_string(i)); },
            [&](uint32_t item) { log.push_back("item " + std::to_string(item)); });
    }
};

TEST(Segments, RecordingEndsEachSegmentWithTheClipItBeganWith) {
    State s;
    s.mode = State::Recording;
    Drawn d;
    s.count = 3;
    d.mark(s, "plain", shell::Rect{0, 0, 10, 10});
    s.count = 5;
    d.mark(s, "blend", std::nullopt);
    ASSERT_EQ(s.segments.size(), 2u);
    EXPECT_STREQ(s.segments[0].name, "plain");
    EXPECT_EQ(s.segments[0].begin, 0u);
    EXPECT_EQ(s.segments[0].end, 3u);
    EXPECT_FALSE(s.segments[0].clip);
    EXPECT_EQ(s.segments[1].begin, 3u);
    EXPECT_EQ(s.segments[1].end, 5u);
    EXPECT_EQ(s.segments[1].clip, (shell::Rect{0, 0, 10, 10}));
    State off;
    d.mark(off, "plain", std::nullopt);
    EXPECT_TRUE(off.segments.empty());
    EXPECT_TRUE(d.log.empty());
}

TEST(Segments, ReplayDrawsMatchingSegmentsWholeAndDivergesOnce) {
    State s;
    s.mode = State::Replaying;
    s.previous = std::vector<Segment>{{"plain", 0, 2, std::nullopt}, {"blend", 2, 4, std::nullopt}, {"plain", 4, 6, std::nullopt}};
    Drawn d;
    s.matched = 2;
    s.waiting = {0, 1};
    d.mark(s, "plain", std::nullopt);  // ends segment 0 as recorded
    EXPECT_EQ(d.log, (std::vector<std::string>{"segment 0"}));
    EXPECT_TRUE(s.waiting.empty());
    s.matched = 3;  // one item short of the recording's segment 1
    s.waiting = {2};
    d.mark(s, "blend", std::nullopt);
    EXPECT_EQ(d.log, (std::vector<std::string>{"segment 0", "item 2"}));
    EXPECT_TRUE(s.diverged);
    d.mark(s, "plain", std::nullopt);  // later marks do nothing
    EXPECT_EQ(d.log.size(), 2u);
}

TEST(Segments, ReplayWithoutARecordingOrAnotherNextClipDiverges) {
    State none;
    none.mode = State::Replaying;
    Drawn d;
    d.mark(none, "plain", std::nullopt);
    EXPECT_TRUE(none.diverged);
    State s;
    s.mode = State::Replaying;
    s.previous = std::vector<Segment>{{"plain", 0, 1, std::nullopt}, {"blend", 1, 2, shell::Rect{1, 1, 2, 2}}};
    s.matched = 1;
    s.waiting = {0};
    d.mark(s, "plain", std::nullopt);  // the next segment began under a clip
    EXPECT_TRUE(s.diverged);
    EXPECT_EQ(d.log, (std::vector<std::string>{"item 0"}));
}

TEST(BlendStack, NestedRunsRestoreTheOuterTopAndAnEmptyPopIsHarmless) {
    BLEND.slot().clear();
    pop_blend();
    push_blend(shell::MaterialId(3));
    push_blend(std::nullopt);
    pop_blend();
    ASSERT_EQ(BLEND.slot().size(), 1u);
    EXPECT_EQ(BLEND.slot().back(), shell::MaterialId(3));
    pop_blend();
    EXPECT_TRUE(BLEND.slot().empty());
}

}  // namespace
}  // namespace ui::sharp::retain
