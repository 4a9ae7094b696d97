#include "game/rules/recording/session.hpp"

#include <signal.h>

#include <atomic>

#include <gtest/gtest.h>

#include "core/budget/budget.hpp"
#include "core/record/record.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/recording/replay_ref_json.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

using namespace rules;
using namespace rules::recording;
using rules::playthrough::Game;
using morvek_test::command;

namespace {

header::ReplayHeader head_of(const Game& g) { return header::ReplayHeader::of(g, 5); }

std::vector<actions::PlayerAction> actions_of(const file::Segment& s) {
    std::vector<actions::PlayerAction> out;
    for (const auto& e : s.entries)
        if (const auto* a = std::get_if<actions::PlayerAction>(&e.input)) out.push_back(*a);
    return out;
}

std::filesystem::path only_file(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? dir : files[0];
}

}  // namespace

TEST(RecordingSession, KilledMidRecordingLeavesAReadablePrefixThatResumes) {
    morvek_test::TempDir dir;
    const auto folder = session::replays_dir(dir.path());
    const auto ref_file = dir.path() / "ref.json";
    const int code = morvek_test::in_child([&] {
        Game g = playthrough::test::demo_game();
        auto s = session::Session::start(folder, g, head_of(g));
        if (!s) return 1;
        command(g, actions::Buy{1});
        command(g, actions::Sell{2});
        const file::ReplayRef ref = s->save_point();
        morvek_test::write_file(ref_file, record::to_text(ref));
        command(g, actions::Hire{3});
        s->save_point();               // on disk, past the reference
        command(g, actions::Hire{4});  // only pending: lost with the process
        ::raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(code, 128 + SIGKILL);
    const auto path = only_file(folder);
    auto r = file::read(path);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->segments.size(), 1u);
    EXPECT_EQ(actions_of(r->segments[0]),
              (std::vector<actions::PlayerAction>{actions::Buy{1}, actions::Sell{2}, actions::Hire{3}}));

    auto ref = record::read<file::ReplayRef>(morvek_test::read_file(ref_file));
    ASSERT_TRUE(ref.ok());
    EXPECT_EQ(ref->file, path.filename().string());
    Game g = playthrough::test::demo_game();
    {
        auto s = session::Session::resume(folder, *ref, g, head_of(g));
        ASSERT_TRUE(s.ok()) << s.error();
        command(g, actions::Dismiss{7});
        s->close(&g);
    }
    EXPECT_EQ(only_file(folder), path);
    r = file::read(path);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->segments.size(), 2u);
    EXPECT_EQ(actions_of(r->segments[0]), (std::vector<actions::PlayerAction>{actions::Buy{1}, actions::Sell{2}}));
    EXPECT_EQ(actions_of(r->segments[1]), std::vector<actions::PlayerAction>{actions::Dismiss{7}});
    ASSERT_EQ(r->segments[1].checkpoints.size(), 1u);  // the close's last checkpoint
    EXPECT_EQ(r->segments[1].checkpoints[0].hash, snapshot::state_hash(g));
}

TEST(RecordingSession, PumpSavePointsAndClose) {
    morvek_test::TempDir dir;
    Game g = playthrough::test::demo_game();
    auto s = session::Session::start(dir.path(), g, head_of(g));
    ASSERT_TRUE(s.ok()) << s.error();
    command(g, actions::Buy{1});
    s->pump(g);  // same day, nothing due: the entry stays pending
    const auto a = s->save_point();
    const auto b = s->save_point();
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a.tag);

    g.clock.minutes += 1440;  // a day change writes the pending entries
    command(g, actions::Sell{1});
    s->pump(g);
    g.clock.minutes += 10 * 1440;  // ten days within 30 seconds: no checkpoint yet
    s->pump(g);
    battle_start::BattleStart bs;
    bs.ordinal = 1;
    hook::hand_battle_start(bs);
    hook::battle_built();
    g.pause = playthrough::Pause{};  // not at rest: the checkpoint waits
    g.pause.reset();
    g.snap_due = true;
    s->pump(g);
    g.snap_due = false;
    s->pump(g);
    command(g, actions::Hire{2});
    s->close(nullptr);             // the pending entry, no checkpoint
    command(g, actions::Hire{9});  // after close nothing records
    s.value() = session::Session();
    auto r = file::read(only_file(dir.path()));
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->segments.size(), 1u);
    const file::Segment& seg = r->segments[0];
    EXPECT_EQ(r->header, head_of(g));
    ASSERT_EQ(seg.battles.size(), 1u);
    EXPECT_EQ(seg.battles[0].first, 2u);
    ASSERT_EQ(seg.checkpoints.size(), 1u);
    EXPECT_EQ(seg.checkpoints[0].day, session::day_index(g));
    EXPECT_EQ(actions_of(seg),
              (std::vector<actions::PlayerAction>{actions::Buy{1}, actions::Sell{1}, actions::Hire{2}}));
}

// Under counted budgets (the interface's fixed clock) the 30 seconds between
// checkpoints are the interface's: a scripted run's record has the same
// keyframes on any machine.
TEST(RecordingSession, UnderCountedBudgetsCheckpointsAreSpacedByTheInterfacesTime) {
    static std::atomic<double> seconds{0};
    const budget::Source before = budget::follow({[] { return true; }, [] { return seconds.load(); }});
    morvek_test::TempDir dir;
    Game g = playthrough::test::demo_game();
    auto s = session::Session::start(dir.path(), g, head_of(g));
    ASSERT_TRUE(s.ok()) << s.error();
    g.clock.minutes += 10 * 1440;
    seconds = 29;
    s->pump(g);  // ten days, 29 seconds: not yet
    seconds = 30;
    s->pump(g);  // the checkpoint
    g.clock.minutes += 10 * 1440;
    s->pump(g);  // ten more days, no time since
    s->close(nullptr);
    budget::follow(before);
    auto r = file::read(only_file(dir.path()));
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->segments.size(), 1u);
    ASSERT_EQ(r->segments[0].checkpoints.size(), 1u);
    EXPECT_EQ(r->segments[0].checkpoints[0].day, session::day_index(g) - 10);
}

TEST(RecordingSession, ResumeFallsBackToAFreshFile) {
    morvek_test::TempDir dir;
    Game g = playthrough::test::demo_game();
    for (const file::ReplayRef& ref :
         {file::ReplayRef{"../x.mvreplay", 10, std::nullopt}, file::ReplayRef{"replay-1.mvreplay", 10, std::nullopt}}) {
        auto s = session::Session::resume(dir.path(), ref, g, head_of(g));
        ASSERT_TRUE(s.ok()) << s.error();
        s->close(nullptr);
    }
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_TRUE(file::replay_name_ok(e.path().filename().string()));
        EXPECT_TRUE(file::read(e.path()).ok());
    }
    EXPECT_EQ(files, 2u);
}
