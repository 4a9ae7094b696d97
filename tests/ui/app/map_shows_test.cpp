// The map's shows as the player meets them: the reveal around the hero that
// a new game from the title opens with, the windows an event queued that
// wait while its lantern's show plays, and a quick load that starts the
// loaded game's map afresh, without the old game's shows or weather.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "game/rules/save/writer.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/game/rules/save/install.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/weather_days.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

// Frames of the App on one shell; `each` runs after every frame and ends
// the run when it answers true. The number of frames run.
int shows_play(HeadlessShell& shell, App& app, int most, const std::function<bool(int)>& each) {
    int ran = 0;
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < most; ++i) {
            shell.recording().clear_records();
            app.frame();
            shell.recording().flush();
            ++ran;
            if (each(i)) break;
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    return ran;
}

bool shown_text(std::string_view text) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        return std::any_of(log.begin(), log.end(),
                           [&](const auto& d) { return d.text.find(text) != std::string::npos; });
    });
}

class MapShows : public ::testing::Test {
protected:
    void SetUp() override { ui::text_probe::path::PATH() = "probe.txt"; }
    void TearDown() override {
        ui::text_probe::path::PATH().reset();
        ui::weather::ON.slot() = false;
        ui::weather::SHOWN.slot().reset();
    }
};

TEST_F(MapShows, ANewGameFromTheTitleOpensWithTheRevealAroundTheHero) {
    HeadlessShell shell{{1280, 800}};
    App app = ui::test::quiet_app();
    // The title's New game, the demo in the scenario list, the first class card.
    shell.set_script(FrameScript()
                         .mouse_move(29, 640, 265)
                         .click(30, 0, 640, 265)
                         .mouse_move(45, 400, 166)
                         .click(50, 0, 400, 166)
                         .mouse_move(62, 640, 370)
                         .click(75, 0, 640, 370));
    shows_play(shell, app, 200, [&](int) { return app.screen.is<ui::screen::WorldMap>(); });
    ASSERT_TRUE(app.screen.is<ui::screen::WorldMap>()) << ui::screen_name(app.screen);
    ASSERT_TRUE(app.game);
    // The first frame of the map: the hero's explored cells lie under their
    // old darkness, which the wave wipes from the hero outwards.
    shows_play(shell, app, 1, [](int) { return true; });
    const auto& show = app.map_view.current_show;
    ASSERT_TRUE(show) << "the map opens with the reveal around the hero";
    ASSERT_TRUE(show->start);
    EXPECT_TRUE(show->overlay());
    const auto [hx, hy] = app.game->tile();
    const uint64_t hero = uint64_t(hy) * uint64_t(app.game->fog.w) + uint64_t(hx);
    EXPECT_TRUE(std::any_of(show->cells.begin(), show->cells.end(), [&](const auto& c) { return c.first == hero; }))
        << "the hero's own cell is revealed";
    EXPECT_EQ(ui::cursor::WANT.slot(), 3) << "the map is busy while the wave runs";
    // 0.8 s of the show passed at its start; its wave lasts 1.2 s more.
    int busy = 0;
    shows_play(shell, app, 200, [&](int) {
        if (!app.map_view.current_show) return true;
        ++busy;
        return false;
    });
    EXPECT_FALSE(app.map_view.current_show) << "the wave ends";
    EXPECT_GT(busy, 30);
    EXPECT_LT(busy, 120);
    EXPECT_NE(ui::cursor::WANT.slot(), 3);
}

// The small map with two events open from the start: the first lights the
// lantern in the far corner, the second only speaks.
qm::qmm::Scenario lantern_events_map() {
    qm::qmm::Scenario s = rules::playthrough::test::small_map();
    for (const char* text : {"The lantern is lit.", "A second word."}) {
        qm::qmm::Event e;
        e.kind = 1;
        e.title = "News";
        e.message = text;
        s.events.push_back(e);
    }
    s.events[0].results.light_lanterns = {7, 0, 0, 0};
    qm::qmm::Point p;
    p.x = 14;
    p.y = 8;
    p.id = 7;
    p.model = 8;
    p.radius = 1;
    s.points.push_back(p);
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return back.ok() ? *back : s;
}

TEST_F(MapShows, AWindowQueuedBehindALitLanternWaitsUntilItsShowIsOver) {
    HeadlessShell shell{{1280, 800}};
    App app = ui::test::quiet_app();
    app.set_game(rules::playthrough::Game::from_scenario(ui::test::builtin(), lantern_events_map(), 1));
    app.screen = ui::screen::WorldMap{};
    // The lantern's window comes first: the lantern is lit as it closes.
    shows_play(shell, app, 200, [&](int) { return shown_text("The lantern is lit."); });
    ASSERT_TRUE(shown_text("The lantern is lit."));
    // A window answers Enter as it comes up.
    shell.set_script(FrameScript().key(shell.frames_begun(), Key::Enter));
    shows_play(shell, app, int(ui::shell::HAND_HOLD_FRAMES) + 1,
               [&](int) { return app.dialogs.empty() || app.dialogs.front().event != 1; });
    ASSERT_EQ(app.dialogs.size(), 1u);
    ASSERT_EQ(app.dialogs.front().event, 2) << "the second event's window is queued";
    shows_play(shell, app, 3, [&](int) { return !app.map_view.shows.empty(); });
    ASSERT_FALSE(app.map_view.shows.empty()) << "the lantern's show is queued";
    // The second window waits while the camera flies to the lantern, wipes
    // its darkness and flies back.
    int held = 0;
    shows_play(shell, app, 600, [&](int) {
        if (shown_text("A second word.")) return true;
        ++held;
        return false;
    });
    EXPECT_TRUE(shown_text("A second word."));
    EXPECT_TRUE(app.map_view.shows.empty() && !app.map_view.return_glide)
        << "shown once the show and the glide back end";
    // The show plays 2 s and the glide back 0.8 s, 60 frames a second.
    EXPECT_GE(held, 150);
}

// The square fixture map at noon of a day: with snow on it, or with no weather at all.
rules::playthrough::Game square_fixture_on_day(bool snow) {
    const qm::qmm::Scenario map = morvek_test::map::square_map(32, 24);
    auto g = morvek_test::map::map_game(map);
    // Saved with its map, as a game of a map file is.
    const auto bytes = map.to_payload();
    g.set_map(rules::save::MapRef{"Square", rules::save::fnv1a(bytes)},
              std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    const auto& m = g.world.tiles();
    const ui::weather::Schedule s{std::nullopt, ui::weather::map_seed(uint32_t(m.width), uint32_t(m.height),
                                                                      std::span(m.codes.data(), m.codes.size()))};
    uint64_t day = snow ? morvek_test::first_snow_day(m) : 0;
    const auto clear = [&](uint64_t d) {
        for (uint8_t k = 0; k < 5; ++k)
            if (s.day_level(d, k) > 0) return false;
        return true;
    };
    while (!snow && day < 10000 && !clear(day)) ++day;
    EXPECT_LT(day, 10000u);
    g.clock.minutes = double(day) * 1440 + 12 * 60;
    g.fog.enabled = false;
    return g;
}

TEST_F(MapShows, AQuickLoadStartsTheLoadedMapWithoutTheOldShowsAndWeather) {
    morvek_test::forget_gpu_pictures();
    // The save names its map file, which the install holds.
    morvek_test::TempDir tmp;
    const auto bytes = morvek_test::map::square_map(32, 24).to_payload();
    (void)rules::save::test::install_with_map(tmp.path(), "Square", std::string(bytes.begin(), bytes.end()));
    const morvek_test::SavesInstall install{tmp.path()};
    HeadlessShell shell{{1280, 800}};
    App app = ui::test::quiet_app();
    app.install_content = ui::test::builtin();
    app.audio.settings = ui::settings::Settings{};
    app.audio.settings.record_game = false;
    app.audio.settings.map_weather = true;
    app.art = std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>());
    app.set_game(square_fixture_on_day(false));
    app.screen = ui::screen::WorldMap{};
    // F5 on a clear day; then the snow falls and shows at its full level.
    shell.set_script(FrameScript().key(shell.frames_begun() + 1, Key::F5));
    shows_play(shell, app, 3, [](int) { return false; });
    rules::save::finish_pending_writes();
    app.game->clock.minutes = square_fixture_on_day(true).clock.minutes;
    size_t weather = 0;
    const auto count = [&] {
        weather = 0;
        for (const auto& q : shell.recording().quads()) weather += q.material_name == "weather";
    };
    shows_play(shell, app, 200, [&](int) {
        const auto& shown = ui::weather::SHOWN.slot();
        return shown && shown->levels.v[ui::weather::SNOW] == 1;
    });
    count();
    ASSERT_GT(weather, 0u) << "the snow falls";
    // A reveal queued in the old game.
    app.game->reveal_area(30, 20, 2);
    shows_play(shell, app, 1, [](int) { return true; });
    ASSERT_FALSE(app.map_view.shows.empty());
    // F9: the clear day's map, with no snow eased out of the old game's.
    shell.set_script(FrameScript().key(shell.frames_begun(), Key::F9));
    const double clear = square_fixture_on_day(false).clock.minutes;
    shows_play(shell, app, 1, [](int) { return true; });
    ASSERT_EQ(uint64_t(app.game->clock.minutes / 1440), uint64_t(clear / 1440))
        << "the clear day's quick save is loaded";
    // The frame after the load draws the loaded game's map.
    shows_play(shell, app, 1, [](int) { return true; });
    count();
    EXPECT_EQ(weather, 0u) << "the loaded day has no weather to show";
    EXPECT_TRUE(app.map_view.shows.empty());
    app.audio.settings = ui::settings::Settings{};
    app.audio.save_now();
}

}  // namespace
