// The watch screen over records made by our own recorder, and the timeline's
// arithmetic.
#include "ui/screens/watch/watch.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/budget/budget.hpp"
#include "support/ui/screens/recording/follow.hpp"
#include "support/core/budget/slow_steps.hpp"
#include "game/rules/recording/drive.hpp"
#include "game/rules/recording/play_through.hpp"
#include "game/rules/recording/session.hpp"
#include "game/rules/save/folders.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/recording/follow.hpp"

namespace ui::watch {
namespace {

namespace fs = std::filesystem;
namespace session = rules::recording::session;

std::shared_ptr<const rules::content::Content> content() {
    return std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
}

// A game played with recording on: a walk, a battle, a wait over days, a walk.
struct Recorded {
    morvek_test::TempDir dir;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", dir.path().string()};
    fs::path path;

    explicit Recorded(bool battle) {
        morvek_test::forget_recording_waits();
        rules::playthrough::Game g = morvek_test::demo();
        settings::Settings on;
        const auto frame = [&] { recording::follow(&g, 1, on); };
        frame();
        g.set_destination(6, 5);
        morvek_test::run_until_still(g);
        frame();
        if (battle) {
            morvek_test::fight(g, 0);
            frame();
        }
        g.begin_wait(50);
        morvek_test::run_until_still(g);
        frame();
        g.set_destination(8, 7);
        morvek_test::run_until_still(g);
        frame();
        path = dir.path() / "replays" / session::current_save_point()->file;
        recording::quit(&g);
    }
};

std::shared_ptr<WatchView> opened(const fs::path& path) {
    auto v = WatchView::open(path, content(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
    return v.ok() ? std::move(v).value() : nullptr;
}

// Ticks until the state is left or the frames run out.
void run_while(WatchView& v, WatchState s, float dt, int frames = 20000) {
    for (int i = 0; i < frames && v.state == s; ++i) v.tick(dt);
}

TEST(WatchView, OpensPausedAndPlaysOurOwnRecordToItsEnd) {
    Recorded r(false);
    auto v = opened(r.path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->state, WatchState::Running);
    EXPECT_FALSE(v->playing);
    EXPECT_TRUE(v->follow_hero);
    const rules::recording::watch::Place start = v->player.cursor();
    for (int i = 0; i < 10; ++i) v->tick(0.1f);
    EXPECT_EQ(v->player.cursor(), start);  // paused
    v->playing = true;
    v->speed = 4;
    run_while(*v, WatchState::Running, 0.1f);
    EXPECT_EQ(v->state, WatchState::Ended);
    EXPECT_FALSE(v->playing);
    const auto [first, last] = v->days();
    EXPECT_GT(last, first);
    // A seek back from the end, paused: seeking plays at 60 times the frame.
    v->seek_day(first);
    EXPECT_TRUE(v->toasts.empty());
    run_while(*v, WatchState::Seeking, 0.1f, 100);
    EXPECT_EQ(v->state, WatchState::Running);
    EXPECT_EQ(v->current_day(), first);
}

TEST(WatchView, BattlesAreShownAtOneAndTwoTimesAndResolvedFromFour) {
    Recorded r(true);
    for (const uint8_t speed : {0, 1, 2, 4}) {
        SCOPED_TRACE(int(speed));
        auto v = opened(r.path);
        ASSERT_TRUE(v);
        v->playing = true;
        v->speed = speed;
        run_while(*v, WatchState::Running, 0.1f);
        ASSERT_EQ(v->state, WatchState::BattleCountdown);
        EXPECT_TRUE(v->pending_battle);
        v->tick(2.9f);
        EXPECT_EQ(v->state, WatchState::BattleCountdown);
        v->tick(0.2f);
        if (speed < 2) {
            EXPECT_EQ(v->state, WatchState::BattleShown);
            EXPECT_TRUE(v->battle_view);
        } else {
            EXPECT_EQ(v->state, WatchState::Running);
            run_while(*v, WatchState::Running, 0.1f);
            EXPECT_EQ(v->state, WatchState::Ended);
        }
    }
}

TEST(WatchView, ABrokenRecordIsAnErrorText) {
    morvek_test::TempDir dir;
    struct Case {
        std::string name, bytes;
    };
    for (const Case& c : {Case{"empty.mvreplay", ""}, Case{"junk.mvreplay", "not a record at all\n"}}) {
        SCOPED_TRACE(c.name);
        { std::ofstream(dir.path() / c.name, std::ios::binary) << c.bytes; }
        auto v = WatchView::open(dir.path() / c.name, content(), std::nullopt, std::nullopt, std::nullopt);
        ASSERT_FALSE(v.ok());
        EXPECT_FALSE(v.error().empty());
    }
    EXPECT_FALSE(
        WatchView::open(dir.path() / "missing.mvreplay", content(), std::nullopt, std::nullopt, std::nullopt).ok());
}

TEST(WatchView, TheGameInPlayWithoutARecordCannotBeWatched) {
    session::drive_close(nullptr);
    const rules::playthrough::Game g = morvek_test::demo();
    auto s = open_record(g, Screen(screen::WorldMap{}));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "this game keeps no record");
}

// A record whose first keyframe was made over an index past the world, as
// a crafted file brings it: the load screen's Record button opens it through
// open_file, which refuses it with the field named and opens no screen.
TEST(WatchView, ARecordWhoseKeyframeIndexesPastTheWorldIsRefusedByName) {
    struct Crafted {
        const char* field;
        std::function<void(rules::playthrough::Game&)> edit;
    };
    const Crafted cases[] = {
        {"world.armies.home 999", [](rules::playthrough::Game& g) { g.world.armies.at(0).home = 999; }},
        {"path (4, 900)",
         [](rules::playthrough::Game& g) {
             g.path = {{4, 5}, {4, 900}};
         }},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.field);
        morvek_test::TempDir dir;
        morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", dir.path().string()};
        morvek_test::forget_recording_waits();
        rules::playthrough::Game g = morvek_test::demo();
        c.edit(g);
        settings::Settings on;
        recording::follow(&g, 1, on);
        ASSERT_TRUE(session::current_save_point());
        const fs::path path = dir.path() / "replays" / session::current_save_point()->file;
        recording::quit(&g);
        ASSERT_TRUE(fs::is_regular_file(path));
        auto s = open_file(path, content(), Screen(screen::MainMenu{}));
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(std::string("the snapshot does not fit the map or the data: ") + c.field +
                                 " is out of range"),
                  std::string::npos)
            << s.error();
    }
}

TEST(WatchView, DriftsStopPlaybackAndReadAsDebugText) {
    rules::recording::watch::Drift d;
    d.day = 3;
    d.version = "1.7.1";
    d.at = {0, 5};
    d.reason = "no checkpoint";
    EXPECT_EQ(drift_text(d),
              "Drift { day: 3, version: \"1.7.1\", at: Place { seg: 0, index: 5 }, reason: \"no checkpoint\" }");
    d.version = "1\"\n\x01";
    EXPECT_EQ(
        drift_text(d),
        "Drift { day: 3, version: \"1\\\"\\n\\u{1}\", at: Place { seg: 0, index: 5 }, reason: \"no checkpoint\" }");
    EXPECT_EQ(shown_text("a\nb\x1b[31mc", 40), "ab[31mc");
    EXPECT_EQ(shown_text("ёжик", 2), "ёж");

    Recorded r(false);
    auto v = opened(r.path);
    ASSERT_TRUE(v);
    v->playing = true;
    v->stop_at_drift(d);
    EXPECT_EQ(v->state, WatchState::Drifted);
    EXPECT_FALSE(v->playing);
    // A seek from the drift window goes on and clears the drift.
    v->seek_place(v->player.reached());
    EXPECT_NE(v->state, WatchState::Drifted);
    EXPECT_FALSE(v->drift);
}

TEST(WatchNotices, LiveByTheSpeedAndDialogsReadAsOneLine) {
    for (const auto& [factor, life] : std::vector<std::pair<uint32_t, float>>{{1, 2}, {2, 1}, {4, 0.6f}, {16, 0.6f}})
        EXPECT_FLOAT_EQ(toast_life(factor), life) << factor;
    dialog::Dialog d;
    d.title = "Well";
    EXPECT_EQ(dialog_text(d), "Well");
    d.lines = {"Deep", "water"};
    EXPECT_EQ(dialog_text(d), "Well: Deep water");
    d.title.clear();
    EXPECT_EQ(dialog_text(d), "Deep water");
}

TEST(WatchStrip, PanelLayoutsWideAndNarrow) {
    const Layout wide = panel_layout(1280, 800, 1, false);
    EXPECT_FALSE(wide.narrow);
    EXPECT_EQ(wide.panel.y, 744);
    EXPECT_EQ(wide.bar.x, 454);
    EXPECT_EQ(wide.bar.w, 472);
    EXPECT_EQ(wide.exit.x, 1144);
    EXPECT_EQ(wide.tabs[4].x, 94 + 208);
    const Layout narrow = panel_layout(900, 800, 1, false);
    EXPECT_TRUE(narrow.narrow);
    EXPECT_EQ(narrow.bar.w, 900 - 12);  // the timeline has its own row
    EXPECT_EQ(narrow.panel.y, 800 - 156);
    EXPECT_FLOAT_EQ(narrow.tabs[1].x, 94 + (900 - 116) / 5.0f + 4);
}

TEST(WatchStrip, MarksStandAlongTheDaysAndClicksSeekToRoundedDays) {
    EXPECT_FLOAT_EQ(mark_fraction(5, 5, 5), 0);  // a single day: all at the left
    EXPECT_FLOAT_EQ(mark_fraction(2, 5, 15), 0);
    EXPECT_FLOAT_EQ(mark_fraction(10, 5, 15), 0.5f);
    EXPECT_FLOAT_EQ(mark_fraction(20, 5, 15), 1);
    EXPECT_EQ(day_at(0.25f, 0, 10), 3u);  // 2.5 rounds up
    EXPECT_EQ(day_at(0.24f, 0, 10), 2u);
    EXPECT_EQ(day_at(-1, 4, 10), 4u);
    EXPECT_EQ(day_at(2, 4, 10), 10u);
    EXPECT_EQ(day_at(0.5f, 10, 4), 10u);
}

TEST(WatchStrip, BattlesUnderSixApartGroup) {
    struct Case {
        std::vector<float> xs;
        std::vector<size_t> sizes;
    };
    const std::vector<Case> cases = {
        {{10, 15}, {2}},
        {{10, 16}, {1, 1}},
        {{10, 15, 20, 25, 30}, {5}},
        {{30, 10, 14}, {2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<size_t, float>> xs;
        for (size_t i = 0; i < c.xs.size(); ++i) xs.emplace_back(i, c.xs[i]);
        const auto groups = group_battles(xs, 6);
        std::vector<size_t> sizes;
        for (const Group& g : groups) sizes.push_back(g.members.size());
        EXPECT_EQ(sizes, c.sizes) << c.xs.size();
    }
    EXPECT_FLOAT_EQ(group_battles({{0, 10}, {1, 15}}, 6)[0].x, 12.5f);

    std::vector<rules::recording::watch::Mark> marks;
    for (int i = 0; i < 12; ++i)
        marks.push_back(
            {rules::recording::watch::mark::Battle{{"Knight", "Archer"}, {"Wolf"}, false}, 4, {0, size_t(i)}});
    std::vector<std::pair<size_t, float>> xs;
    for (size_t i = 0; i < marks.size(); ++i) xs.emplace_back(i, 20);
    const auto groups = group_battles(xs, 6);
    ASSERT_EQ(groups.size(), 1u);
    const auto lines = group_lines(marks, groups[0], 2);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "Battles: 12");
    EXPECT_EQ(lines[1], "Day 3: Knight, Archer - Wolf");
    EXPECT_EQ(lines.back(), "…");
}

}  // namespace
}  // namespace ui::watch

namespace ui::watch {
namespace {

// Only the player's unit to act, with nothing recorded left and no move
// under way, makes a shown battle wait for an action.
TEST(WatchView, ABattleWaitsOnlyForThePlayersMissingAction) {
    rules::playthrough::Game g = morvek_test::demo();
    ASSERT_TRUE(morvek_test::meet(g, 0));
    rules::battle::Battle b = g.start_battle();
    b.begin();
    battle_view::BattleView v = battle_view::BattleView::unbegun(std::move(b));
    EXPECT_FALSE(waits_for_action(v)) << "not a replay";
    v.replay_queue.emplace();
    // Play on until a unit of either side is to act.
    for (int i = 0; i < 200 && v.battle.active_fighter() &&
                    v.battle.fighters[*v.battle.active_fighter()].team != rules::battle::Team::Player;
         ++i)
        rules::recording::play::enemy_step(v.battle);
    const auto a = v.battle.active_fighter();
    ASSERT_TRUE(a);
    ASSERT_EQ(v.battle.fighters[*a].team, rules::battle::Team::Player);
    EXPECT_TRUE(waits_for_action(v));
    v.replay_queue->push_back(rules::recording::actions::battle_act::Pass{});
    EXPECT_FALSE(waits_for_action(v)) << "an action is left";
}

}  // namespace
}  // namespace ui::watch

#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::watch {
namespace {

// Frames of the screen on the headless shell; answers the frames that left.
std::vector<int> watched_frames(WatchView& v, shell::FrameScript script, int n, float dt,
                                const assets::Assets* assets = nullptr) {
    std::vector<int> left;
    shell::HeadlessShell sh({1280, 800});
    shell::set_active(&sh);
    sh.set_script(std::move(script));
    auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            frame_input::begin_frame();
            if (v.frame({nullptr, assets}, dt)) left.push_back(i);
            co_await shell::next_frame();
        }
    };
    shell::drive(sh, task(sh));
    shell::set_active(nullptr);
    return left;
}

// Where a record's play ends: the place a seek from its start goes to.
rules::recording::watch::Place end_of(const fs::path& path) {
    auto v = opened(path);
    v->playing = true;
    v->speed = 4;
    for (int i = 0; i < 20000 && v->state != WatchState::Ended; ++i) v->tick(0.1f);
    EXPECT_EQ(v->state, WatchState::Ended);
    return v->player.cursor();
}

TEST(WatchView, EscapeLeavesInEveryStateButAShownBattle) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    Recorded r(true);
    const auto escape = [] { return std::move(shell::FrameScript().key(1, shell::Key::Escape)); };
    const auto at_battle = [&] {
        auto v = opened(r.path);
        v->playing = true;
        run_while(*v, WatchState::Running, 0.1f);
        EXPECT_EQ(v->state, WatchState::BattleCountdown);
        return v;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<WatchView>()> make;
        WatchState state;
    };
    const std::vector<Case> cases = {
        {"running", [&] { return opened(r.path); }, WatchState::Running},
        {"seeking",
         [&] {
             auto v = opened(r.path);
             v->seek_place(end_of(r.path));
             return v;
         },
         WatchState::Seeking},
        {"battle countdown", at_battle, WatchState::BattleCountdown},
        {"ended",
         [&] {
             auto v = opened(r.path);
             v->playing = true;
             v->speed = 4;
             for (int i = 0; i < 20000 && v->state != WatchState::Ended; ++i) v->tick(0.1f);
             return v;
         },
         WatchState::Ended},
        {"drifted",
         [&] {
             auto v = opened(r.path);
             rules::recording::watch::Drift d;
             d.reason = "no checkpoint";
             v->stop_at_drift(d);
             return v;
         },
         WatchState::Drifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = c.make();
        ASSERT_TRUE(v);
        ASSERT_EQ(v->state, c.state);
        EXPECT_TRUE(watched_frames(*v, {}, 3, 0).empty()) << "nothing pressed";
        EXPECT_EQ(watched_frames(*v, escape(), 3, 0), std::vector<int>{1});
    }
    // A shown battle keeps Escape for itself.
    assets::Assets none;
    auto v = at_battle();
    v->choose(false);
    ASSERT_EQ(v->state, WatchState::BattleShown);
    EXPECT_TRUE(watched_frames(*v, escape(), 2, 0, &none).empty());
}

// A frame counts at most a tenth of a second, so a seek pumps at most 60 x
// 0.1 = 6 seconds of play in one frame, however long the frame took. Under
// the fixed clock, so that the wall budget cuts neither frame short.
TEST(WatchView, AFrameCountsAtMostATenthOfASecond) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    morvek_test::FixedClock fixed;
    Recorded r(false);
    const rules::recording::watch::Place end = end_of(r.path);
    const auto seeking = [&] {
        auto v = opened(r.path);
        v->seek_place(end);
        EXPECT_EQ(v->state, WatchState::Seeking);
        v->toasts.push_back({"a notice", 2});
        return v;
    };
    auto slow = seeking(), fast = seeking();
    ASSERT_TRUE(slow && fast);
    watched_frames(*slow, {}, 1, 0.1f);
    watched_frames(*fast, {}, 1, 30.0f);
    EXPECT_EQ(fast->player.cursor(), slow->player.cursor());
    EXPECT_EQ(fast->state, slow->state);
    ASSERT_EQ(fast->toasts.size(), 1u) << "a 30-second frame did not age the notice by 30 seconds";
    EXPECT_FLOAT_EQ(fast->toasts[0].life, 1.9f);
}

// Under the fixed clock a frame plays its whole share of the record however
// long its steps take: a machine whose every slice outlasts the frame's wall
// budget lands where a fast one does. Plain play keeps the wall budget: the
// same slow machine plays one slice a frame there.
TEST(WatchView, UnderTheFixedClockSlowSlicesReachTheSamePlace) {
    using namespace std::chrono_literals;
    Recorded r(false);
    struct Reached {
        rules::recording::watch::Place place;
        uint64_t day;
        double minutes;  // the game's clock
        bool operator==(const Reached&) const = default;
    };
    const auto reached = [&](bool fixed, bool slow) {
        morvek_test::FixedClock clock(fixed);
        budget::slow_steps(slow ? 20ms : 0ms);
        auto v = opened(r.path);
        v->playing = true;
        v->speed = 2;  // 4 times: 0.4 s of play in a 0.1 s frame, two slices
        for (int i = 0; i < 12; ++i) v->tick(0.1f);
        budget::slow_steps(0ms);
        EXPECT_EQ(v->state, WatchState::Running);
        EXPECT_TRUE(v->player.player.game);
        return Reached{v->player.cursor(), v->current_day(),
                       v->player.player.game ? v->player.player.game->clock.minutes : -1};
    };
    const Reached fast = reached(true, false);
    EXPECT_EQ(reached(true, true), fast);
    const Reached play = reached(false, true);
    EXPECT_LT(play.minutes, fast.minutes) << "plain play keeps its wall budget";
}

// The panel's controls worked each way a hand gives a click
// (support/ui/kit/hand_ways.hpp): each acts on the release of a press that
// began on it, never on a press alone, one from elsewhere or the right button.
TEST(WatchHand, ThePanelsControlsActOnTheReleaseOfAPressOnThem) {
    Recorded r(false);
    const morvek_test::Restored dp(display::DP);
    const morvek_test::KeptInput kept_input;
    chrome::K_OVERRIDE.slot() = 1.0f;
    const auto middle = [](shell::Rect b) { return shell::Vec2{b.x + b.w / 2, b.y + b.h / 2}; };
    struct Case {
        const char* what;
        float dp;
        std::function<shell::Vec2(const Layout&)> at;
        std::function<std::string(const WatchView&, rules::recording::watch::Place)> state;
        // After each way, in the order of WAYS.
        std::array<std::string, 5> after;
    };
    const Case cases[] = {
        {"Follow the hero",
         0,
         [&](const Layout& l) { return middle(l.follow); },
         [](const WatchView& v, auto) { return std::string(v.follow_hero ? "following" : "free"); },
         {"free", "free", "following", "following", "following"}},
        // A phone draws its own tabs across the tabs' places: the fourth.
        {"a speed tab on a phone",
         1.5f,
         [](const Layout& l) {
             const float left = l.tabs[0].x, part = (l.tabs[4].x + l.tabs[4].w - left) / 5;
             return shell::Vec2{left + part * 3.5f, l.tabs[3].y + l.tabs[3].h / 2};
         },
         [](const WatchView& v, auto) { return "speed " + std::to_string(v.speed); },
         {"speed 3", "speed 3", "speed 0", "speed 0", "speed 0"}},
        {"the timeline",
         0,
         [](const Layout& l) {
             return shell::Vec2{l.bar.x + 0.75f * l.bar.w, l.bar.y + l.bar.h / 2};
         },
         [](const WatchView& v, rules::recording::watch::Place start) {
             return std::string(v.state == WatchState::Seeking || !(v.player.cursor() == start) ? "sought" : "stayed");
         },
         {"sought", "sought", "stayed", "stayed", "stayed"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(morvek_test::WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(morvek_test::WAYS[i]));
            auto v = opened(r.path);
            ASSERT_TRUE(v);
            display::DP = c.dp;
            const float s = c.dp > 0 ? c.dp : 1;
            const Layout l = panel_layout(1280, 800, s, false);
            const rules::recording::watch::Place start = v->player.cursor();
            // The day's label: on no control.
            (void)watched_frames(*v, morvek_test::way_script(morvek_test::WAYS[i], 1, c.at(l), middle(l.day)),
                                 morvek_test::WAY_FRAMES, 0);
            EXPECT_EQ(c.state(*v, start), c.after[i]);
        }
    chrome::K_OVERRIDE.slot().reset();
}

}  // namespace
}  // namespace ui::watch
