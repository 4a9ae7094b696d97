#include "ui/app/trailer/recorder.hpp"

#include <gtest/gtest.h>

#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "support/child.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/reports/settings_follow/settings_follow.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"

namespace {

using ui::dialog::Dialog;

Dialog question(std::optional<uint16_t> event) {
    Dialog d = Dialog::create("A question");
    d.question = true;
    d.event = event;
    return d;
}

// The answers a shot gives the game's dialogs: `event 7 1` and `event 7 2`
// say no, `event 8 0` and no event line say yes, a plain message closes
// once its time has come. The configuration is set once a process: in a
// child.
TEST(TrailerAnswers, AShotAnswersDialogsAsItsEventLinesSay) {
    const int code = morvek_test::in_child([] {
        auto shot = ::trailer::parse("map M\nduration 1\nevent 7 1\nevent 8 0\nevent 9 2\n");
        if (!shot.ok()) return 90;
        ui::trailer::Config c;
        c.mode = ui::trailer::Mode::Render;
        c.source = shot.value();
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(c));
        Dialog later = Dialog::create("Later");
        later.not_before = 1e9;
        struct Case {
            Dialog dialog;
            uint8_t answer;
        };
        const Case cases[] = {
            {Dialog::create("A message"), 0},
            {later, 4},
            {question(std::nullopt), 1},
            {question(7), 2},
            {question(8), 1},
            {question(9), 2},
            {question(10), 1},
        };
        int i = 0;
        for (const Case& k : cases) {
            ++i;
            if (ui::trailer::auto_close(k.dialog) != k.answer) return i;
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "case " << code << " (counted from 1) answered otherwise";
}

// With `battles map` a pending battle against each of the demo's armies is
// played out on the map: the game holds no pending battle after it, and
// what the screen and the queue hold agrees with the hero's fate.
TEST(TrailerAnswers, BattlesOnTheMapAreSettledWithoutTheirScreen) {
    const int code = morvek_test::in_child([] {
        auto shot = ::trailer::parse("map M\nduration 1\nbattles map\n");
        if (!shot.ok()) return 90;
        ui::trailer::Config c;
        c.mode = ui::trailer::Mode::Render;
        c.source = shot.value();
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(c));
        const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        const size_t armies = rules::playthrough::Game::create(content, 0).world.armies.size();
        if (armies == 0) return 91;
        for (size_t i = 0; i < armies; ++i) {
            rules::playthrough::Game g = rules::playthrough::Game::create(content, 0);
            g.foe = rules::playthrough::ArmyFoe{i};
            std::optional<std::string> notice = "a notice";
            std::deque<Dialog> dialogs;
            const ui::ScreenResult r = ui::trailer::battle_on_map(g, notice, dialogs);
            if (!r) return 1;
            if (g.foe) return 2;
            const bool lost = !dialogs.empty() && dialogs.back().defeat;
            if (r->is<ui::screen::Victory>() != (g.won() && !lost)) return 3;
            if (!r->is<ui::screen::Victory>() && !r->is<ui::screen::WorldMap>()) return 4;
            // A won battle's victory dialog clears the notice.
            if (!lost && !dialogs.empty() && notice) return 5;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// A save of the demo at day 2, 14:30, and a plan of it with the shot's
// further lines, set as the process's configuration (once: in a child).
std::optional<ui::App> planned(const std::string& lines) {
    ui::App demo = ui::test::app_with_demo();
    demo.game->clock.minutes = 2 * 1440 + 14 * 60 + 30;
    auto path = rules::save::write(*rules::save::games_dir(), "trailer", false, *demo.game);
    if (!path) return std::nullopt;
    auto shot = ::trailer::parse("save " + path->string() + "\nfps 30\nduration 2\nlook lighting=on\n" + lines);
    if (!shot.ok()) return std::nullopt;
    ui::trailer::Config c;
    c.mode = ui::trailer::Mode::Plan;
    c.source = shot.value();
    ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(c));
    return ui::test::quiet_app();
}

// The hour the map's light shows at frames of a 30 fps shot: a held clock
// keeps the saved game's 14:30 whatever hour the game reports; timed hours
// 6 at 0 s and 18 at 2 s give 12 half-way (an eased step is half done at its
// middle) and 18 at the end.
TEST(TrailerHours, TheLightFollowsTheHeldClockOrTheTimedHours) {
    struct Case {
        const char* lines;
        std::vector<std::pair<uint64_t, float>> hours;  // frame, hour shown
    };
    const Case cases[] = {
        {"clock hold\n", {{0, 14.5f}, {45, 14.5f}}},
        {"hour 0s 6\nhour 2s 18\n", {{0, 6.0f}, {30, 12.0f}, {60, 18.0f}}},
    };
    int i = 0;
    for (const Case& k : cases) {
        ++i;
        const int code = morvek_test::in_child([&] {
            std::optional<ui::App> app = planned(k.lines);
            if (!app) return 90;
            ui::clock::FRAMES = 0;
            ui::trailer::before_frame(*app);
            if (!app->game || app->game->clock.minutes != 2 * 1440 + 870) return 91;
            ui::daylight::follow(app->audio.settings, 1);
            for (const auto& [frame, hour] : k.hours) {
                ui::clock::FRAMES = frame;
                ui::trailer::before_frame(*app);
                const auto held = ui::daylight::HOLD.slot();
                if (!held || std::fabs(*held - hour) > 1e-4f) return int(frame) + 1;
                // The game's own hour (20) does not reach the light.
                (void)ui::daylight::frame_light(20.0f, 0, 1.0f / 30);
                const auto shown = ui::daylight::LAST_HOUR.slot();
                if (!shown || std::fabs(*shown - hour) > 1e-4f) return 200 + int(frame);
            }
            return 0;
        });
        EXPECT_EQ(code, 0) << "case " << i << " (frame + 1 held wrong; 200 + frame shown wrong)";
    }
}

// The camera's point 40 cells left of the hero: a clamped edge keeps it on
// the map's first column, and the view stays within the map whatever the
// player's setting; a free edge looks there and the view may pass the edge.
TEST(TrailerEdge, TheShotsEdgeSwitchClampsOrFreesTheCamera) {
    for (const bool free : {false, true}) {
        const int code = morvek_test::in_child([&] {
            std::optional<ui::App> app = planned(std::string("at 0 target=hero-40,0\n") + (free ? "edge free\n" : ""));
            if (!app) return 90;
            ui::clock::FRAMES = 0;
            ui::trailer::before_frame(*app);
            if (!app->game) return 91;
            // The player's setting says the opposite of the shot.
            app->audio.settings.map_extended = !free;
            ui::settings_follow::follow_settings(app->audio.settings);
            if (ui::view_modes::EXTEND_EDGE != free) return 1;
            const auto aim = ui::trailer::target();
            if (!aim) return 2;
            const rules::playthrough::Game& g = *app->game;
            const auto hero = ui::world_view::hero_display_pos(g);
            const auto first = g.world.tiles().center(0, 0), second = g.world.tiles().center(0, 1);
            const float x = free ? hero[0] - 40 : std::min(first.first, second.first);
            if (std::fabs((*aim)[0] - x) > 1e-4f) return 3;
            if (std::fabs((*aim)[1] - hero[1]) > 1e-4f) return 4;
            return 0;
        });
        EXPECT_EQ(code, 0) << (free ? "edge free" : "edge clamp");
    }
}

// Two reveals due at 1 s in a frame with no game in play: that frame drops
// only the first; the second runs in the next frame that has the game.
TEST(TrailerTimeline, AFrameWithoutAGameDropsOnlyItsFirstDueAction) {
    const int code = morvek_test::in_child([] {
        std::optional<ui::App> app = planned("reveal 1s 3,3 1\nreveal 1s 5,5 1\n");
        if (!app) return 90;
        ui::clock::FRAMES = 0;
        ui::trailer::before_frame(*app);
        if (!app->game) return 91;
        std::optional<rules::playthrough::Game> game = std::exchange(app->game, std::nullopt);
        ::testing::internal::CaptureStdout();
        ui::clock::FRAMES = 30;
        ui::trailer::before_frame(*app);
        app->game = std::move(game);
        ui::clock::FRAMES = 31;
        ui::trailer::before_frame(*app);
        const std::string said = ::testing::internal::GetCapturedStdout();
        if (said.find("reveal at 1.00s: (3, 3)") != std::string::npos) return 1;
        return said.find("reveal at 1.00s: (5, 5) radius 1\n") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: the dropped reveal ran; 2: the second did not run";
}

TEST(TrailerAnswers, WithoutATrailerNothingIsAnswered) {
    const int code = morvek_test::in_child([] {
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(ui::trailer::Config{}));  // Off
        if (ui::trailer::auto_close(Dialog::create("A message")) != 4) return 1;
        rules::playthrough::Game g;
        std::optional<std::string> notice;
        std::deque<Dialog> dialogs;
        if (ui::trailer::battle_on_map(g, notice, dialogs)) return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
