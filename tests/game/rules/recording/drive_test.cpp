#include "game/rules/recording/drive.hpp"

#include <gtest/gtest.h>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "game/rules/save/codec.hpp"
#include "support/temp_dir.hpp"

using namespace rules::recording;

TEST(RecordingDrive, ASavePointComesFromTheSessionThisThreadDrives) {
    morvek_test::TempDir dir;
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    EXPECT_EQ(session::current_save_point(), std::nullopt);

    auto s = session::Session::start(session::replays_dir(dir.path()), g, header::ReplayHeader::of(g, 5));
    ASSERT_TRUE(s) << s.error();
    session::drive(std::move(*s), &g);
    EXPECT_TRUE(session::driving());
    { auto recorded = actions::scope(g, actions::Buy{1}); }
    session::drive_frame(g);
    const auto point = session::current_save_point();
    ASSERT_TRUE(point);
    EXPECT_TRUE(file::replay_name_ok(point->file)) << point->file;
    EXPECT_GT(point->pos, 0u);
    // A save's metadata carries it.
    auto meta = rules::save::meta_of(g, rules::save::SaveKind::Manual, "x");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->replay, point);

    session::drive_close(&g);
    EXPECT_FALSE(session::driving());
    EXPECT_EQ(session::current_save_point(), std::nullopt);
    { auto recorded = actions::scope(g, actions::Buy{2}); }  // nothing listens any more
}
