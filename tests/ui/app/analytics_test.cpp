// The analytics hooks over the App's frame: windows counted from the first
// frame, a new game's map start a frame later, and nothing without a front.
#include "ui/kit/reports/analytics/analytics.hpp"

#include <gtest/gtest.h>

#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/recording/hook.hpp"
#include "services/telemetry/hub.hpp"
#include "support/child.hpp"
#include "support/services/telemetry/use_hub.hpp"
#include "ui/app/fixture.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::shell::FrameTask;
using ui::shell::HeadlessShell;

void frames(HeadlessShell& shell, int n, const std::function<void()>& each) {
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < n; ++i) {
            each();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
}

class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        ui::shell::set_active(&shell);
        telemetry::state::State yes;
        yes.consent = telemetry::Consent::Yes;
        ASSERT_TRUE(telemetry::state::save(dir.path(), yes));
        hub = *telemetry::Hub::open(dir.path(), 5242880);
        use.emplace(hub);
        ui::analytics::GLUE.slot() = {};
        ui::analytics::TRACKER.slot().borrow_mut([](auto& t) { t.reset(); });
    }
    void TearDown() override {
        ui::analytics::TRACKER.slot().borrow_mut([](auto& t) { t.reset(); });
        ui::analytics::GLUE.slot() = {};
        rules::recording::hook::arm_battle_tap(false);
        use.reset();
        hub.reset();
        ui::shell::set_active(nullptr);
    }
    template <class F>
    auto tracker(F&& f) {
        return ui::analytics::TRACKER.slot().borrow([&](const auto& t) { return f(*t); });
    }
    std::vector<std::string> queued() {
        std::lock_guard lock(hub->queue_mutex());
        std::vector<std::string> out;
        for (const auto& i : hub->queue().items()) out.push_back(i.meta.path);
        return out;
    }
    HeadlessShell shell;
    morvek_test::TempDir dir{"analytics"};
    std::shared_ptr<telemetry::Hub> hub;
    std::optional<morvek_test::UseHub> use;
};

TEST_F(Analytics, TheFirstFrameCountsAWindowThatIsNoBaseScreen) {
    ui::App app = ui::test::app_with_demo();
    app.screen = ui::screen::Hero{};
    // As at start-up: the session begins before the first frame (a minute's flush away).
    ui::analytics::session_start(1280, 800, app.audio.settings);
    frames(shell, 2, [&] { app.frame(); });
    const auto windows = tracker([](const auto& t) { return t.windows(); });
    ASSERT_TRUE(windows.contains("hero"));
    EXPECT_EQ(windows.at("hero"), 1u) << "counted once, on the change";
    EXPECT_TRUE(ui::analytics::is_base_screen("battle"));
    EXPECT_FALSE(ui::analytics::is_base_screen("Battle"));
}

TEST_F(Analytics, AMapGameStartsItsRunOnTheNextFrameOthersNone) {
    rules::playthrough::Game demo =
        ui::new_game::start_game_with_rules(ui::test::builtin(), nullptr, nullptr, 0, "", {});
    ui::analytics::session_start(1280, 800, ui::settings::Settings{});
    ui::analytics::campaign_started(demo);
    EXPECT_FALSE(ui::analytics::GLUE.slot().start) << "the demo is no map file";
    rules::playthrough::Game map = demo;
    map.origin = rules::save::MapRef{"Valley", 0xabc};
    ui::analytics::campaign_started(map);
    ASSERT_TRUE(ui::analytics::GLUE.slot().start);
    ui::analytics::frame({"world map", 0, &map, nullptr, "max"});
    const auto run = tracker([](const auto& t) { return t.run(); });
    ASSERT_TRUE(run);
    EXPECT_EQ(run->map, "Valley");
    EXPECT_EQ(run->map_hash, "0000000000000abc");
    const auto events = tracker([](const auto& t) { return t.pending(); });
    ASSERT_GE(events.size(), 2u);
    const auto* start = std::get_if<wire::analytics::MapStart>(&events[1].kind);  // after the session's start
    ASSERT_TRUE(start);
    EXPECT_EQ(start->ai_strength, "max");
    // Three dialogs queued at once count three.
    ui::analytics::frame({"world map", 3, &map, nullptr, "max"});
    EXPECT_EQ(tracker([](const auto& t) { return t.windows(); }).at("dialog"), 3u);
}

// A map game arms the battle capture, so the battle its army opens through
// the App's frame is captured; a game of another origin started after it
// disarms the capture: its battle is not captured, starts no run and sends
// no record when it ends.
TEST_F(Analytics, OtherOriginsDisarmTheBattleCapture) {
    const auto battle_through_the_frame = [&](rules::playthrough::Game g) {
        ui::App app = ui::test::quiet_app();
        EXPECT_FALSE(g.world.armies.empty());
        g.foe = rules::playthrough::ArmyFoe{0};
        app.set_game(std::move(g));
        app.screen = ui::Screen(ui::screen::WorldMap{});
        frames(shell, 3, [&] { app.frame(); });
        EXPECT_TRUE(app.screen.is<ui::screen::Battle>()) << ui::screen_name(app.screen);
        return app;
    };
    const auto new_game = [] {
        return ui::new_game::start_game_with_rules(ui::test::builtin(), nullptr, nullptr, 0, "", {});
    };
    ui::analytics::session_start(1280, 800, ui::settings::Settings{});
    rules::playthrough::Game map = new_game();
    map.origin = rules::save::MapRef{"Valley", 0xabc};
    ui::analytics::campaign_started(map);
    {
        ui::App app = battle_through_the_frame(map);
        EXPECT_TRUE(rules::recording::hook::battle_tap_open()) << "a map game's battle is captured";
        EXPECT_TRUE(tracker([](const auto& t) { return t.run(); })) << "and its run started";
    }
    // The next App is offered no cut-off session of this one.
    ui::session::Keeper().end();
    rules::save::finish_pending_writes();
    // A fresh tracker without the map's run, the capture still open.
    ui::analytics::TRACKER.slot().borrow_mut([](auto& t) { t.reset(); });
    std::filesystem::remove(dir / "runs.json");
    ASSERT_TRUE(rules::recording::hook::battle_tap_open());

    // Started as the title's new game does: the demo is no map file.
    rules::playthrough::Game demo = new_game();
    EXPECT_FALSE(rules::recording::hook::battle_tap_open()) << "a new game of another origin drops the capture";
    ui::App app = battle_through_the_frame(demo);
    EXPECT_FALSE(rules::recording::hook::battle_tap_open());
    ui::analytics::battle_ended(&*app.game, nullptr, 0);
    EXPECT_FALSE(tracker([](const auto& t) { return t.run(); }));
    for (const std::string& path : queued()) EXPECT_NE(path, "/v1/battles");
}

// A map whose own events win it at once: the first event at the start
// chains to the second, the map's victory event.
qm::qmm::Scenario won_at_once() {
    qm::qmm::Scenario s;
    s.header.width = 24;
    s.header.height = 16;
    s.terrain.assign(24 * 16, 5);
    // The events run only for a hero with an army.
    const auto archer = static_cast<uint8_t>(*ui::test::builtin()->unit_by_key("archer"));
    for (auto& c : s.header.hero_classes) {
        c.start_x = 4, c.start_y = 5, c.gold = 300;
        c.troops[0] = {archer, 0, 2};
    }
    qm::qmm::Event start, win;
    start.kind = win.kind = 1;
    start.once = win.once = 1;
    start.results.chained_event = 2;
    win.subordinate = 1;
    // A minute before midnight, each side hostile to the others.
    s.header.start_value = 1439;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.header.relations[i][j] = static_cast<int8_t>(i == j ? 3 : -1);
    s.events = {start, win};
    s.header.victory_event = 2;
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return *back;
}

// A map started from the class screen as the title starts it (the first
// class's card clicked; no window art, so the plain screen), with the
// Impossible setting off, sends the content's difficulty, and its own
// events' victory ends the run as a win. A second passes before each frame.
TEST_F(Analytics, AMapItsOwnEventsWinEndsItsRunAsAWinAtItsDifficulty) {
    const qm::qmm::Scenario map = won_at_once();

    const auto bytes = map.to_payload();
    const std::filesystem::path file = dir / "Won.qmm";
    morvek_test::write_file(file, std::string(bytes.begin(), bytes.end()));
    ui::App app = ui::test::quiet_app();
    rules::content::Content content = *ui::test::builtin();
    ui::set_difficulty(content, false);
    app.install_content = std::make_shared<const rules::content::Content>(std::move(content));
    ui::ScenarioEntry entry;
    entry.map_name = "Won";
    entry.path = file;
    entry.scenario = std::make_shared<const qm::qmm::Scenario>(map);
    app.scenarios.push_back(std::move(entry));
    app.screen = ui::screen::ClassSelect{0};
    ui::analytics::session_start(1280, 800, app.audio.settings);
    ui::test::run_frames(app, 12, ui::shell::FrameScript().click(3, 0, 310, 370),
                         [](int) { ui::analytics::GLUE.slot().last_now = 0; });
    ASSERT_TRUE(app.game) << ui::screen_name(app.screen);
    ASSERT_TRUE(app.game->script && app.game->script->ended) << ui::screen_name(app.screen);
    const auto events = tracker([](const auto& t) { return t.pending(); });
    const wire::analytics::MapStart* start = nullptr;
    const wire::analytics::MapEnd* end = nullptr;
    for (const auto& e : events) {
        if (const auto* s = std::get_if<wire::analytics::MapStart>(&e.kind)) start = s;
        if (const auto* m = std::get_if<wire::analytics::MapEnd>(&e.kind)) end = m;
    }
    ASSERT_TRUE(start);
    EXPECT_EQ(start->map, "Won");
    EXPECT_EQ(start->difficulty, "120") << "the content's percentage with Impossible off";
    ASSERT_TRUE(end);
    EXPECT_EQ(end->outcome, wire::analytics::MapOutcome::Win);
}

TEST_F(Analytics, WithoutAFrontNothingIsMade) {
    use.reset();
    ui::App app = ui::test::app_with_demo();
    app.screen = ui::screen::Hero{};
    frames(shell, 2, [&] { app.frame(); });
    EXPECT_FALSE(ui::analytics::TRACKER.slot().borrow([](const auto& t) { return t.has_value(); }));
}

}  // namespace
