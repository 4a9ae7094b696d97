// A package game's dialog answered in the window by its keys, recorded by
// the App's own session and watched back to the same end.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/rules/recording/snapshot.hpp"
#include "game/rules/triggers/story.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "ui/app/fixture.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/shell/frame_script.hpp"

namespace {

namespace fs = std::filesystem;
using ui::App;
using ui::shell::FrameScript;
using ui::shell::Key;

// The example package's road guard asks at the start: fight (1) or pay (2).
App playing_hello_story() {
    App app = App::create({}, ui::test::builtin());
    const fs::path root = fs::canonical(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod");
    ui::ScreenResult r = app.play_from_studio(ui::studio::Play{root.string(), "hello"});
    EXPECT_TRUE(r && app.game);
    if (r) app.screen = *r;
    return app;
}

TEST(StoryReplay, APickByKeyIsRecordedAndWatchedToTheSameEnd) {
    App app = playing_hello_story();
    ASSERT_TRUE(app.game);
    ASSERT_TRUE(app.audio.settings.record_game) << "the default settings record";
    ASSERT_EQ(app.game->triggers.open.size(), 1u);
    ASSERT_EQ(app.game->triggers.open.front().choices, (std::vector<std::string>{"fight", "pay"}));
    const int32_t gold = app.game->gold;
    // Escape leaves a dialog with choices waiting; 2 picks the second.
    ui::test::run_frames(app, 30, FrameScript().key(5, Key::Escape).key(15, Key::Num2));
    ASSERT_TRUE(app.game);
    EXPECT_TRUE(app.game->triggers.open.empty());
    EXPECT_EQ(app.game->gold, gold - 100) << "paying the guard costs 100";
    const uint64_t live = rules::recording::snapshot::state_hash(*app.game);

    auto opened = ui::watch::open_record(*app.game, ui::Screen(ui::screen::WorldMap{}));
    ASSERT_TRUE(opened) << opened.error();
    const auto* watch = opened->get<ui::screen::Watch>();
    ASSERT_TRUE(watch && watch->view);
    ui::watch::WatchView& v = *watch->view;
    ASSERT_TRUE(v.player.player.game);
    EXPECT_EQ(v.player.player.game->triggers.open.size(), 1u) << "the first keyframe is the guard's question";
    v.playing = true;
    v.speed = 4;
    for (int i = 0; i < 2000 && v.state == ui::watch::WatchState::Running; ++i) v.tick(0.1f);
    EXPECT_EQ(v.state, ui::watch::WatchState::Ended);
    ASSERT_TRUE(v.player.player.game);
    const rules::playthrough::Game& watched = *v.player.player.game;
    EXPECT_TRUE(watched.triggers.open.empty());
    EXPECT_EQ(watched.gold, gold - 100);
    EXPECT_EQ(rules::recording::snapshot::state_hash(watched), live);
}

// Paying the road guard wins the example's story: with the summary setting
// on (as it is by default) its page comes first, then the victory page with
// its way back to the studio.
TEST(StoryEnd, AStoryWonShowsTheSummaryPageThenTheVictoryPage) {
    App app = playing_hello_story();
    ASSERT_TRUE(app.game);
    app.audio.settings.record_game = false;
    ASSERT_TRUE(app.audio.settings.chronicle_summary);
    ui::test::run_frames(app, 12, FrameScript().key(5, Key::Num2));
    const auto* page = app.screen.get<ui::screen::Summary>();
    ASSERT_TRUE(page) << ui::screen_name(app.screen);
    EXPECT_EQ(page->follows, 2) << "after a victory";
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    bool back = false;
    ui::test::run_frames(app, 12, FrameScript().key(2, Key::Enter), [&](int) {
        back = back || morvek_test::drawn_at("Back to the studio").has_value();
        ui::text_probe::begin_frame();
    });
    ui::text_probe::path::PATH().reset();
    EXPECT_TRUE(app.screen.is<ui::screen::Victory>()) << ui::screen_name(app.screen);
    EXPECT_TRUE(back);
}

// The window's keys on a story of two dialogs: "note" offers no choice,
// "gate" offers three.
TEST(StoryWindowKeys, OkAnswersAPlainDialogAndNumbersPick) {
    namespace tr = rules::triggers;
    tr::Story story;
    story.dialogs.push_back(tr::DialogDef{"note", "A note", "Nailed to the post.", std::nullopt, {}});
    story.dialogs.push_back(tr::DialogDef{"gate",
                                          "The gate",
                                          "Who goes there?",
                                          std::nullopt,
                                          {{"a", "Friend", {}, {}}, {"b", "Foe", {}, {}}, {"c", "Nobody", {}, {}}}});
    struct Case {
        const char* dialog;
        std::vector<std::string> choices;
        Key key;
        bool closes;
        const char* why;
    };
    const Case cases[] = {
        {"note", {}, Key::Enter, true, "the OK key answers a dialog without choices"},
        {"note", {}, Key::Escape, true, "so does Escape, as in an event window"},
        {"gate", {"a", "b", "c"}, Key::Escape, false, "Escape leaves a pick waiting"},
        {"gate", {"a", "b", "c"}, Key::Enter, false, "the OK key picks no choice"},
        {"gate", {"a", "b", "c"}, Key::Num4, false, "a number past the choices picks none"},
        {"gate", {"a", "b", "c"}, Key::Kp3, true, "the keypad's numbers pick too"},
    };
    for (const Case& c : cases) {
        App app = ui::test::app_with_demo();
        app.game->attach_story(story);
        app.screen = ui::screen::WorldMap{};
        app.game->triggers.open.push_back(rules::triggers::PendingDialog{c.dialog, c.choices});
        // The OK key answers as it comes up, a hand's hold after its press.
        ui::test::run_frames(app, 6 + int(ui::shell::HAND_HOLD_FRAMES) + 2, FrameScript().key(6, c.key));
        ASSERT_TRUE(app.game);
        EXPECT_TRUE(app.dialogs.empty());
        EXPECT_EQ(app.game->triggers.open.empty(), c.closes) << c.why;
    }
}

}  // namespace
