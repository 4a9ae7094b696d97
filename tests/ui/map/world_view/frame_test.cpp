// The world-map frame over a real game in a headless shell with scripted
// input: the probe's stages, when game time passes, the view clock after a
// stall, toasts, taps that plan and walk, zoom keys, scrolling, a trailer
// shot hiding the interface and the ring of a show that uncovered nothing.
#include "ui/map/world_view/frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "core/budget/budget.hpp"
#include "support/core/budget/slow_steps.hpp"
#include "support/child.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "support/ui/kit/trailer_config.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/commands.hpp"
#include "ui/map/world_view/controls.hpp"
#include "ui/map/world_view/minimap_draw.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/toasts.hpp"
#include "ui/map/world_view/watch.hpp"
#include "ui/map/world_view/fight_notices.hpp"
#include "core/i18n/lang.hpp"

namespace {

using namespace ui::world_view;
using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;

struct Harness {
    HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = morvek_test::map::demo_game();
    MapView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    std::vector<MapResult> results;
    // The shell's frame number of the frame being run (a drive begins one
    // more frame than it runs).
    uint64_t frame_no = 0, base = 0;

    Harness() {
        CLOCK_OVERRIDE.slot() = ClockOverride{10, 1.0f / 60};
        ui::widgets::BLOCKED.slot() = false;
    }
    ~Harness() {
        CLOCK_OVERRIDE.slot().reset();
        PROBE_RECORD.slot() = false;
        PROBE_NOTES.slot().clear();
        ui::widgets::BLOCKED.slot() = false;
        ui::shell::set_active(nullptr);
    }
    // Runs n frames; `before` may change the clocks or gates per frame.
    void run(int n, const std::function<void(int)>& before = {}) {
        auto task = [&](HeadlessShell&) -> FrameTask {
            for (int i = 0; i < n; ++i) {
                frame_no = base + uint64_t(i);
                ui::frame_input::begin_frame();
                if (before) before(i);
                results.push_back(frame(game, nullptr, view, notice, dialogs, false));
                if (auto& o = CLOCK_OVERRIDE.slot()) o->now += o->frame_time;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        base += uint64_t(n) + 1;
    }
};

TEST(WorldFrame, TheTickRunsInStageZeroAndTheMapInStageTwo) {
    Harness h;
    PROBE_RECORD.slot() = true;
    h.run(1);
    const auto& n = PROBE_NOTES.slot();
    auto at = [&](Stage stage, bool in) {
        for (size_t i = 0; i < n.size(); ++i)
            if (n[i].stage == stage && n[i].inside == in) return int(i);
        return -1;
    };
    ASSERT_GE(at(Stage::tick, true), 0);
    EXPECT_EQ(at(Stage::tick, false), at(Stage::tick, true) + 1) << "nothing else is timed inside the tick";
    ASSERT_GT(at(Stage::world, true), at(Stage::tick, false));
    // The terrain is timed inside the map.
    EXPECT_GT(at(Stage::terrain, true), at(Stage::world, true));
    EXPECT_LT(at(Stage::terrain, false), at(Stage::world, false));
}

TEST(WorldFrame, NoGameTimePassesBehindABlockingWindowOrWithEventsWaiting) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> set;
        bool ticks;
    };
    const Case cases[] = {
        {"plain frame", [](Harness&) {}, true},
        {"blocking window", [](Harness&) { ui::widgets::BLOCKED.slot() = true; }, false},
        {"events waiting", [](Harness& h) { h.game.pending.push_back(rules::playthrough::Met{0}); }, false},
    };
    for (const Case& c : cases) {
        Harness h;
        const double before = h.game.clock.minutes;
        h.run(1, [&](int) { c.set(h); });
        EXPECT_EQ(LAST_TICK.slot().has_value(), c.ticks) << c.what;
        if (!c.ticks) {
            EXPECT_EQ(h.game.clock.minutes, before) << c.what;
        }
    }
}

TEST(WorldFrame, AStallAdvancesTheViewClockByAThirtiethAndTheTickByATenth) {
    Harness h;
    h.run(1, [&](int) { CLOCK_OVERRIDE.slot()->frame_time = 5.0f; });
    EXPECT_FLOAT_EQ(float(h.view.view_clock), 1.0f / 30);
    ASSERT_TRUE(LAST_TICK.slot());
    EXPECT_LE(*LAST_TICK.slot(), 0.1f);
    EXPECT_FLOAT_EQ(*LAST_TICK.slot(), 0.1f);
    EXPECT_FLOAT_EQ(view_step(-1), 0);
    EXPECT_FLOAT_EQ(view_step(NAN), 0);
}

// The world's work of a frame is held to 8 ms of wall time in play; under
// the fixed clock only the frame's game time bounds it, so a machine whose
// every step of the armies outlasts those 8 ms waits as far as a fast one.
TEST(WorldFrame, UnderTheFixedClockSlowStepsPassAsMuchTimeAsFastOnes) {
    using namespace std::chrono_literals;
    struct Passed {
        double minutes;
        uint64_t stretches;
        uint32_t asks;  // the armies' steps taken
        bool operator==(const Passed&) const = default;
    };
    // Seven roaming armies and a day's wait: many steps of the armies a frame.
    qm::qmm::Scenario map = morvek_test::map::square_map(64, 48);
    for (uint16_t i = 0; i < 6; ++i) {
        qm::qmm::Army a = map.armies[0];
        a.id = uint16_t(2 + i);
        a.x = uint16_t(10 + (i % 3) * 16);
        a.y = uint16_t(12 + (i / 3) * 16);
        map.armies.push_back(a);
    }
    const auto waited = [&](bool fixed, bool slow) {
        morvek_test::FixedClock clock(fixed);
        Harness h;
        h.game = morvek_test::map::map_game(map);
        CLOCK_OVERRIDE.slot()->frame_time = 0.1f;
        h.game.begin_wait(24);
        budget::slow_steps(slow ? 10ms : 0ms);
        h.run(15);
        budget::slow_steps(0ms);
        return Passed{h.game.clock.minutes, h.game.stretches, h.game.asks};
    };
    const Passed fast = waited(true, false);
    EXPECT_EQ(waited(true, true), fast);
    const Passed play = waited(false, true);
    EXPECT_LT(play.minutes, fast.minutes) << "plain play keeps its wall budget";
}

TEST(WorldFrame, TheNoticeBecomesAToastAndTheSixthDropsTheOldest) {
    Harness h;
    for (int i = 0; i < 6; ++i) {
        h.notice = "notice " + std::to_string(i);
        h.run(1);
        EXPECT_FALSE(h.notice) << "the notice is taken into a toast";
    }
    ASSERT_EQ(h.view.toasts.size(), 5u);
    EXPECT_EQ(h.view.toasts.front().first, "notice 1");
    EXPECT_EQ(h.view.toasts.back().first, "notice 5");
}

TEST(WorldFrame, TwoTapsOnACellPlanOneRouteAndThenWalk) {
    Harness h;
    // The pointer rests mid-map, away from the scrolling edges.
    h.shell.set_script(FrameScript().mouse_move(0, 640, 360));
    h.run(1);
    const auto hero = h.game.tile();
    // A reachable cell a few steps east of the hero.
    std::optional<CellXY> target;
    for (int d = 3; d < 8 && !target; ++d)
        if (h.game.can_target(hero.first + d, hero.second) && !h.game.route_to(hero.first + d, hero.second).empty())
            target = CellXY{hero.first + d, hero.second};
    ASSERT_TRUE(target);
    // The taps' screen point from the camera of a frame (the shell's size sets the scale).
    // The map acts on a press: the first click's comes in run frame 2, the
    // second's once the first is up, in run frame 4 + the hand's hold.
    bool planned = false, walked_at_once = false;
    constexpr int second_press = 4 + int(ui::shell::HAND_HOLD_FRAMES);
    h.run(second_press + int(ui::shell::HAND_HOLD_FRAMES) + 1, [&](int i) {
        if (i == 0) {
            const Camera cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
            const auto c = h.game.world.tiles().center(target->first, target->second);
            const ui::shell::Vec2 p = cam.screen_at({c.first, c.second});
            const uint64_t first = h.frame_no + 1;
            h.shell.set_script(
                FrameScript().click(first, 0, p.x, p.y).click(FrameScript::click_end(first) + 1, 0, p.x, p.y));
        }
        // Before the second press: the first one's release walked nowhere.
        if (i == second_press) {
            planned = h.view.route_preview && h.view.route_preview->target == *target;
            walked_at_once = !h.game.path.empty();
        }
    });
    EXPECT_TRUE(planned) << "the first tap shows the route";
    EXPECT_FALSE(walked_at_once);
    EXPECT_FALSE(h.view.route_preview) << "the second tap walks";
    EXPECT_FALSE(h.game.path.empty());
    EXPECT_EQ(walk_line({3, 4}, {7, 4}, 4, 95), "WALK from (3, 4) to (7, 4): 4 steps, 95 min");
}

// On a phone's flat map a tap beside an army's figure, inside its narrowed
// box but on a cell of its own, targets the army's cell; on a desktop the
// same tap targets the tapped cell.
TEST(WorldFrame, OnAPhonesFlatMapATapBesideAnArmysFigureTargetsTheArmy) {
    for (const float dp : {2.0f, 0.0f}) {
        Harness h;
        ui::display::DP = dp;
        h.shell.set_script(FrameScript().mouse_move(0, 640, 360));
        h.run(1);
        // The player has scrolled the view to the demo's army nearest its start.
        for (const auto& a : h.game.world.armies) {
            const auto t = a.tile(h.game.world.tiles());
            if (h.game.fog.explored(t.first, t.second) && !h.game.army_hidden(a)) {
                h.view.free_centre = h.game.army_display_pos(a);
                break;
            }
        }
        ASSERT_TRUE(h.view.free_centre);
        std::optional<std::pair<CellXY, ui::shell::Vec2>> pick;
        std::optional<CellXY> tapped, previewed;
        // The click's press comes in run frame 2; its release in 2 + the hold.
        h.run(3 + int(ui::shell::HAND_HOLD_FRAMES), [&](int i) {
            if (i == 0) {
                const Camera cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
                const auto& m = h.game.world.tiles();
                // An army on screen with a free cell just above its feet, under its figure.
                for (const auto& a : h.game.world.armies) {
                    const auto t = a.tile(m);
                    if (!cam.flat() || !h.game.fog.explored(t.first, t.second) || h.game.army_hidden(a) ||
                        !h.game.can_target(t.first, t.second))
                        continue;
                    const auto s = cam.flat_at(h.game.army_display_pos(a));
                    // Without the art the figure stands 1.6 cells tall over its foot; its box
                    // narrowed by 15 % at the top holds a point 1.2 cells up.
                    const ui::shell::Vec2 p{s.x, s.y - 1.2f * cam.scale};
                    const auto under = cam.tile_at_screen(p);
                    if (!under || *under == CellXY{t.first, t.second}) continue;
                    bool free = true;
                    for (const auto& b : h.game.world.armies) free &= b.tile(m) != *under;
                    const auto hero = h.game.tile();
                    const ui::shell::Rect area = map_area(), bar = bar_rect();
                    const bool inside = p.x > area.x + 40 && p.x < area.x + area.w - 40 && p.y > area.y + 40 &&
                                        p.y < area.y + area.h - 40 && !(bar.h > 0 && p.y >= bar.y);
                    if (!free || !inside || *under == CellXY{hero.first, hero.second}) continue;
                    pick = {{t.first, t.second}, p};
                    tapped = under;
                    break;
                }
                if (pick) h.shell.set_script(FrameScript().click(h.frame_no + 1, 0, pick->second.x, pick->second.y));
            }
            if (i == 2 + int(ui::shell::HAND_HOLD_FRAMES) && h.view.route_preview)
                previewed = h.view.route_preview->target;
        });
        ASSERT_TRUE(pick) << "the demo has an army to tap beside";
        const CellXY army_cell = pick->first;
        ui::display::DP = 0;
        if (dp > 0) {
            EXPECT_EQ(previewed, army_cell) << "the phone's tap takes the army";
        } else {
            EXPECT_NE(previewed, army_cell) << "the desktop's click takes the cell";
            if (previewed) {
                EXPECT_EQ(previewed, tapped);
            }
        }
    }
}

// The map's controls: a two-finger twist on a phone turns the tilted view an
// eighth, and a right-button drag shows the grab pointer.
struct TiltedHarness : Harness {
    TiltedHarness(float dp) {
        ui::display::DP = dp;
        ui::view_modes::TILT_VIEW = true;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 30;
    }
    ~TiltedHarness() {
        ui::display::DP = 0;
        ui::view_modes::TILT_VIEW = false;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::numeric_limits<float>::quiet_NaN();
        ui::gestures::TWIST.slot() = false;
    }
};

TEST(WorldFrame, AFingerTwistTurnsTheTiltedViewByAnEighth) {
    TiltedHarness h(2);
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
    // The Options row "Twist to turn" is on.
    ui::gestures::TWIST.slot() = true;
    h.shell.set_script(FrameScript().mouse_move(0, 640, 300));
    h.run(1);
    FrameScript s;
    const float r = 150, cx = 640, cy = 300;
    s.touch(h.base, 1, ui::shell::TouchPhase::Started, cx - r, cy)
        .touch(h.base, 2, ui::shell::TouchPhase::Started, cx + r, cy);
    for (int d = 5; d <= 50; d += 5) {
        const float a = float(d) * 3.14159265f / 180;
        const uint64_t f = h.base + uint64_t(d / 5);
        s.touch(f, 1, ui::shell::TouchPhase::Moved, cx - r * std::cos(a), cy - r * std::sin(a))
            .touch(f, 2, ui::shell::TouchPhase::Moved, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    s.touch(h.base + 11, 1, ui::shell::TouchPhase::Ended, cx, cy)
        .touch(h.base + 11, 2, ui::shell::TouchPhase::Ended, cx, cy);
    h.shell.set_script(std::move(s));
    h.run(14);
    EXPECT_NEAR(std::fabs(ui::view_modes::VIEW_YAW_TARGET), 45, 1e-3) << ui::view_modes::VIEW_YAW_TARGET;
}

// A slow frame eases the turned view by the whole time it took.
TEST(WorldFrame, TheViewTurnsByTheFramesWholeElapsedTime) {
    TiltedHarness h(0);
    ui::view_modes::VIEW_YAW = 0;
    ui::view_modes::VIEW_YAW_TARGET = 90;
    h.game.path.clear();
    h.run(2, [&](int) { CLOCK_OVERRIDE.slot()->frame_time = 0.25f; });
    const float rate = ui::view_modes::auto_turn_on() ? 5.0f : 12.0f;
    EXPECT_NEAR(ui::view_modes::VIEW_YAW, 90 * (1 - std::exp(-rate * 0.25f)), 1e-3);
}

TEST(WorldFrame, ARightButtonDragShowsTheGrabPointer) {
    Harness h;
    h.shell.set_script(FrameScript().mouse_move(0, 640, 300));
    h.run(1);
    std::optional<uint8_t> shape;
    h.shell.set_script(FrameScript()
                           .mouse_down(h.base, 2, 640, 300)
                           .mouse_move(h.base + 1, 660, 300)
                           .mouse_move(h.base + 2, 700, 310));
    h.run(3, [&](int i) {
        if (i == 2) ui::cursor::SYSTEM.slot() = uint8_t(ui::shell::SYSTEM_CURSORS);
    });
    shape = ui::cursor::SYSTEM.slot();
    EXPECT_EQ(shape, uint8_t(ui::shell::SystemCursor::Hand));
    EXPECT_TRUE(h.view.free_centre) << "the drag moved the view";
}

// A right drag at the start of the demo, its hero in the map's corner far
// past where the view stops, moves the view the player sees: the map follows
// the pointer, so along each axis the drag that would carry the view on past
// the edge it already stands on (the hero's side of the map) moves nothing,
// and the opposite drag moves it the whole way. (The demo's map leaves the
// view about 100 pixels of room each way.)
TEST(WorldFrame, ARightDragNearTheMapsEdgeMovesTheViewAsSeen) {
    const float D = 64;
    const rules::playthrough::Game demo = morvek_test::map::demo_game();
    const auto [hx, hy] = demo.tile();
    const auto& tiles = demo.world.tiles();
    const bool west = hx < tiles.width / 2, north = hy < tiles.height / 2;
    struct Drag {
        const char* name;
        float dx, dy;
        // The view's move in pixels the edge leaves it.
        float want_x, want_y;
    };
    const Drag drags[] = {{"left", -D, 0, west ? D : 0, 0},
                          {"right", D, 0, west ? 0 : -D, 0},
                          {"up", 0, -D, 0, north ? D : 0},
                          {"down", 0, D, 0, north ? 0 : -D}};
    for (const Drag& d : drags) {
        Harness h;
        h.game.path.clear();
        h.shell.set_script(FrameScript().mouse_move(0, 640, 300));
        std::optional<Camera> before;
        h.run(2, [&](int i) {
            if (i == 1) before = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
        });
        ASSERT_TRUE(before);
        FrameScript s;
        s.mouse_down(h.base + 1, 2, 640, 300);
        for (int i = 1; i <= 8; ++i)
            s.mouse_move(h.base + 1 + uint64_t(i), 640 + d.dx * float(i) / 8, 300 + d.dy * float(i) / 8);
        s.mouse_up(h.base + 14, 2, 640 + d.dx, 300 + d.dy);
        h.shell.set_script(std::move(s));
        h.run(20);
        const MapPoint a = before->focus(), b = camera_centre(h.game, h.view);
        EXPECT_EQ((b[0] - a[0]) * before->scale, d.want_x) << d.name;
        EXPECT_EQ((b[1] - a[1]) * before->scale, d.want_y) << d.name;
    }
}

TEST(WorldFrame, ZoomKeysStepByTenPercentUpToFour) {
    Harness h;
    ui::view_modes::HOME_ZOOM = 1;
    ui::view_modes::ZOOM_LOCKED = false;
    FrameScript s;
    s.mouse_move(0, 640, 360);
    for (int i = 0; i < 20; ++i) s.key(uint64_t(i * 2 + 1), ui::shell::Key::Equal);
    h.shell.set_script(s);
    h.run(2);
    EXPECT_FLOAT_EQ(h.view.zoom, std::pow(1.1f, 2.0f)) << "one '=' moves two steps";
    h.run(40);
    EXPECT_LE(h.view.zoom, 4.0f);
    EXPECT_GT(h.view.zoom, 4.0f / 1.1f);
}

TEST(WorldFrame, ArrowKeysDetachTheViewFromTheHero) {
    Harness h;
    h.game.path.clear();
    FrameScript s;
    s.key_down(1, ui::shell::Key::Right);
    h.shell.set_script(s);
    h.run(3, [&](int) { CLOCK_OVERRIDE.slot()->frame_time = 0.016f; });
    ASSERT_TRUE(h.view.free_centre);
    EXPECT_GT((*h.view.free_centre)[0], h.game.pos[0]);
}

TEST(Toasts, FadeFromFourPointFourAndGoAtFive) {
    EXPECT_FLOAT_EQ(toast_alpha(0, 4.4), 1);
    EXPECT_NEAR(toast_alpha(0, 4.7), 0.5f, 1e-5);
    Toasts t{{"a", 0.0}, {"b", 1.0}};
    const auto boxes = toast_layout(t, false, 5.0, 700, 0, 1, 1280, {100, 100});
    ASSERT_EQ(t.size(), 1u) << "a toast 5 s old is gone";
    ASSERT_EQ(boxes.size(), 1u);
    // A text wider than the screen gives a box of the screen less 16.
    Toasts wide{{"w", 0.0}};
    EXPECT_FLOAT_EQ(toast_layout(wide, false, 1, 700, 0, 1, 400, {1000})[0].box.w, 384);
    // Compact with a density of 2: text 32, boxes at least 51.2 high.
    Toasts c{{"c", 0.0}};
    const auto cb = toast_layout(c, true, 1, 700, 32, 1, 1280, {10});
    EXPECT_FLOAT_EQ(cb[0].size, 32);
    EXPECT_FLOAT_EQ(cb[0].box.h, 51.2f);
    // The newest is the lowest.
    Toasts two{{"old", 0.0}, {"new", 1.0}};
    const auto tb = toast_layout(two, false, 2, 700, 0, 1, 1280, {10, 10});
    EXPECT_GT(tb[0].box.y, tb[1].box.y);
}

}  // namespace

// The replay's map: following keeps no free centre; looking around detaches
// the view at the hero's cell centre and keeps it there.
TEST(WatchMap, FollowsTheHeroOrStaysWhereItWasDetached) {
    HeadlessShell shell{{1280, 800}};
    auto game = morvek_test::map::demo_game();
    MapView view;
    std::optional<MapPoint> followed, detached, kept;
    // The pointer rests on the screen's corner: no edge scrolling here.
    ui::widgets::BLOCKED.slot() = true;
    auto task = [&](HeadlessShell&) -> FrameTask {
        ui::frame_input::begin_frame();
        watch_map(game, nullptr, view, true, 16);
        followed = view.free_centre;
        co_await ui::shell::next_frame();
        ui::frame_input::begin_frame();
        watch_map(game, nullptr, view, false, 16);
        detached = view.free_centre;
        co_await ui::shell::next_frame();
        ui::frame_input::begin_frame();
        watch_map(game, nullptr, view, false, 16);
        kept = view.free_centre;
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
    ui::widgets::BLOCKED.slot() = false;
    EXPECT_FALSE(followed);
    ASSERT_TRUE(detached);
    const auto t = game.tile();
    const auto c = game.world.tiles().center(t.first, t.second);
    EXPECT_EQ(*detached, (MapPoint{c.first, c.second})) << "the standing hero's cell centre";
    EXPECT_EQ(kept, detached);
}

// The replay's map is lit for the replay's own hour, with its lights.
TEST(WatchMap, TheReplaysNightLightsItsMap) {
    HeadlessShell shell{{1280, 800}};
    auto game = morvek_test::map::demo_game();
    MapView view;
    ui::widgets::BLOCKED.slot() = true;
    FRAME_LIGHT.slot().reset();
    ui::lights::FRAME.slot().reset();
    ui::daylight::ENV_HOUR.slot() = 22.0f;
    auto task = [&](HeadlessShell&) -> FrameTask {
        ui::frame_input::begin_frame();
        watch_map(game, nullptr, view, true, 16);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
    ui::widgets::BLOCKED.slot() = false;
    ui::daylight::ENV_HOUR.slot().reset();
    ASSERT_TRUE(FRAME_LIGHT.slot());
    EXPECT_GT(FRAME_LIGHT.slot()->night, 0);
    EXPECT_TRUE(ui::lights::FRAME.slot());
    FRAME_LIGHT.slot().reset();
    ui::lights::FRAME.slot().reset();
}

// Five fights in one slice: one notice (the last), four swords marks, gone
// after three seconds; a fight on unexplored ground or with the marks off
// says nothing.
TEST(FightNotices, TheLastFightIsTheNoticeAndFourMarksStay) {
    i18n::set_lang(i18n::Lang::English);
    auto game = morvek_test::map::demo_game();
    game.battle_marks = true;
    MapView view;
    std::optional<std::string> notice;
    for (int i = 0; i < 5; ++i) {
        rules::ai::AiBattleNotice f;
        f.winner = "Band " + std::to_string(i);
        f.cell = {i, 1};
        game.ai_notices.push_back(f);
    }
    take_fight_notices(game, notice, view, 10);
    EXPECT_EQ(notice, "The army «Band 4» defeated the army «Unknown army».");
    EXPECT_EQ(view.fight_marks.size(), 4u);
    EXPECT_EQ(view.fight_marks.front().first, (CellXY{1, 1}));
    EXPECT_TRUE(game.ai_notices.empty());
    struct Case {
        bool winner_garrison, loser_garrison;
        const char* winner;
        const char* loser;
        const char* text;
    };
    const Case cases[] = {
        {true, false, "", "", "The garrison «» defeated the army «Unknown army»."},
        {true, true, "Keep", "", "The garrison «Keep» defeated the army «»."},
        {false, true, "", "", "The army «Unknown army» defeated the garrison «»."},
    };
    for (const Case& c : cases) {
        rules::ai::AiBattleNotice f;
        f.winner_garrison = c.winner_garrison, f.loser_garrison = c.loser_garrison;
        f.winner = c.winner, f.loser = c.loser;
        EXPECT_EQ(fight_text(f, "Unknown army"), c.text);
    }
    game.battle_marks = false;
    notice.reset();
    game.ai_notices.push_back({});
    take_fight_notices(game, notice, view, 11);
    EXPECT_FALSE(notice) << "marks off";
    // The swords are gone after three seconds (no art: nothing is drawn either way).
    const Camera cam = Camera::looking_in(game, {0, 0, 1280, 720}, 1, hero_display_pos(game));
    draw_swords(view, cam, 12.99);
    EXPECT_EQ(view.fight_marks.size(), 4u);
    draw_swords(view, cam, 13.0);
    EXPECT_TRUE(view.fight_marks.empty());
}

namespace {

TEST(WorldFrame, HoldingTheRightButtonOverTheHeroShowsHisTooltipAndTheSystemPointer) {
    Harness h;
    h.shell.set_script(FrameScript().mouse_move(0, 10, 10));
    h.run(1);
    EXPECT_NE(ui::cursor::WANT.slot(), 7) << "no tooltip while the right button is up";
    ui::shell::Vec2 p{};
    h.run(4, [&](int i) {
        if (i == 0) {
            const Camera cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
            const auto pos = hero_display_pos(h.game);
            p = cam.screen_at(pos);
            p.y -= cam.scale * 12 / 32;
            h.shell.set_script(
                FrameScript().mouse_move(h.frame_no + 1, p.x, p.y).mouse_down(h.frame_no + 1, 2, p.x, p.y));
        }
    });
    EXPECT_EQ(ui::cursor::WANT.slot(), 7);
    h.shell.set_script(FrameScript().mouse_up(h.base, 2, p.x, p.y));
    h.run(2);
    EXPECT_NE(ui::cursor::WANT.slot(), 7) << "letting go ends the tooltip";
}

}  // namespace

namespace {

// What the frames of a run showed of the map's interface, and whether the
// bar's key commands answered, one bit each.
enum : int {
    BAR = 1,             // the game bar across its rectangle
    TOOLTIP = 2,         // a panel centred on the pointer while the right button is held
    COMPASS = 4,         // the compass's disc in the turned tilted view
    SYSTEM_CURSOR = 8,   // the cursor wish 7 with the pointer resting on the hero
    ABOVE_BAR = 16,      // the map area ends above the bar
    ESCAPE_LEAVES = 32,  // Escape leaves the game
    SHOWN = BAR | TOOLTIP | COMPASS | ABOVE_BAR | ESCAPE_LEAVES,
    NO_COMPASS_SPOT = 64,
};

int interface_seen() {
    Harness h;
    const ui::shell::Size screen = h.shell.screen_size();
    ui::shell::RecordingGpu& gpu = h.shell.recording();
    int bits = 0;
    h.shell.set_script(FrameScript().mouse_move(0, 10, 10));
    h.run(1);
    // The pointer rests on the hero for a frame, then holds the right button.
    ui::shell::Vec2 p{};
    ui::shell::Rect bar{};
    h.run(5, [&](int i) {
        if (i == 0) {
            if (map_area().h < float(screen.h)) bits |= ABOVE_BAR;
            const Camera cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
            p = cam.screen_at(hero_display_pos(h.game));
            p.y -= cam.scale * 12 / 32;
            h.shell.set_script(
                FrameScript().mouse_move(h.frame_no + 1, p.x, p.y).mouse_down(h.frame_no + 3, 2, p.x, p.y));
        }
        if (i == 2 && ui::cursor::WANT.slot() == 7) bits |= SYSTEM_CURSOR;
        if (i == 4) gpu.clear_records(), bar = ui::game_bar::bar_rect();
    });
    gpu.flush();
    for (const auto& q : gpu.quads()) {
        if (bar.w > 0 && q.rect.x == bar.x && q.rect.w == bar.w && q.rect.y >= bar.y - 2) bits |= BAR;
        if (q.rect.w >= 100 && std::fabs(q.rect.x + q.rect.w / 2 - p.x) < 1 && std::fabs(q.rect.y - p.y) < 150)
            bits |= TOOLTIP;
    }
    // Turned away from north in the tilted view, the compass is placed.
    h.shell.set_script(FrameScript().mouse_up(h.base, 2, p.x, p.y).mouse_move(h.base, 640, 360));
    h.run(1);
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 30;
    std::optional<Compass> compass;
    h.run(2, [&](int i) {
        if (i != 1) return;
        gpu.clear_records();
        const Camera cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
        compass =
            place_compass(cam, minimap_cover(h.game, h.view.minimap_on, map_area()), float(screen.w), float(screen.h));
    });
    gpu.flush();
    h.shell.set_script(FrameScript().key(h.base, ui::shell::Key::Escape));
    h.results.clear();
    h.run(1);
    if (h.results.size() == 1 && h.results[0] && h.results[0]->kind == NextKind::LeaveGame) bits |= ESCAPE_LEAVES;
    if (!compass) return NO_COMPASS_SPOT;
    const float cx = compass->square.x + compass->square.w / 2, cy = compass->square.y + compass->square.h / 2;
    // The compass's disc: a mesh centred on its spot.
    for (const auto& m : gpu.meshes()) {
        if (m.vertices.empty()) continue;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const auto& v : m.vertices)
            x0 = std::min(x0, v.position[0]), x1 = std::max(x1, v.position[0]), y0 = std::min(y0, v.position[1]),
            y1 = std::max(y1, v.position[1]);
        if (std::fabs((x0 + x1) / 2 - cx) < 0.01f && std::fabs((y0 + y1) / 2 - cy) < 0.01f) bits |= COMPASS;
    }
    return bits;
}

TEST(WorldFrame, ATrailerShotHidesTheInterfaceUnlessItsPlanAsksForIt) {
    using ui::trailer::Mode;
    const struct Case {
        const char* what;
        std::optional<Mode> mode;     // none: no trailer
        std::optional<bool> shot_ui;  // none: no shot
        int want;
    } cases[] = {
        {"no trailer", std::nullopt, std::nullopt, SHOWN},
        {"a shot leaving the interface off", Mode::Render, false, SYSTEM_CURSOR | ESCAPE_LEAVES},
        {"the fly camera", Mode::Fly, std::nullopt, SYSTEM_CURSOR | ESCAPE_LEAVES},
        {"the fly camera with a shot asking for the interface", Mode::Fly, true, SYSTEM_CURSOR | ESCAPE_LEAVES},
        {"a shot asking for the interface", Mode::Render, true, SHOWN},
    };
    for (const Case& c : cases) {
        const int got = morvek_test::in_child([&] {
            morvek_test::set_trailer(c.mode, morvek_test::shot_with(c.shot_ui, &::trailer::Shot::ui));
            return interface_seen();
        });
        EXPECT_EQ(got, c.want) << c.what;
    }
}

}  // namespace

namespace {

// What the last frame drew of a known place's ring, one bit each.
enum : int {
    BLACK_RING = 1,  // 72 segments on the ellipse, 4 wide, at the black's alpha, under the expected matrix
    RED_RING = 2,    // the same for the red ring, 2.5 wide
    ODD_RING = 4,    // lines of either ring's colour and width that are not such a ring
    RINGS = BLACK_RING | RED_RING,
};

struct RingCase {
    const char* what;
    bool tilted;
    bool cells;   // the request uncovered a cell: the show lays darkness, no ring
    bool hidden;  // a trailer shot hides the interface
    int frames;   // frames after the one that starts the show
    double t;     // seconds after the camera arrived, for the alphas
    int want;
};

int ring_seen(const RingCase& rc) {
    if (rc.hidden)
        morvek_test::set_trailer(ui::trailer::Mode::Render, morvek_test::shot_with(false, &::trailer::Shot::ui));
    ui::view_modes::TILT_VIEW = rc.tilted;
    Harness h;
    ui::shell::RecordingGpu& gpu = h.shell.recording();
    const auto& m = h.game.world.tiles();
    const auto hero = m.tile_at(h.game.pos[0], h.game.pos[1]);
    // An event showing a place in the hero's sight, as showing an army or
    // lighting a lantern does: the request uncovers nothing.
    h.game.reveal_area(hero.first + 3, hero.second + 2, 2);
    if (h.game.revealed.size() != 1 || !h.game.revealed[0].cells.empty()) return 65;
    if (rc.cells) h.game.revealed[0].cells = {{hero.first + 3, hero.second + 2}};
    // The last frame's camera: the glide has ended by then, so the frame's own.
    Camera cam;
    h.run(rc.frames + 1, [&](int i) {
        if (i != rc.frames) return;
        gpu.clear_records();
        cam = Camera::looking_in(h.game, map_area(), h.view.zoom, camera_centre(h.game, h.view));
    });
    gpu.flush();
    // The show plays: started and still queued.
    if (h.view.shows.empty() || !h.view.shows.front().start) return 64;
    const Vec2 c = cam.flat_at(h.view.shows.front().target);
    const float rx = cam.scale * 2.5f, ry = rx * cam.pitch_rows();
    const ui::shell::Mat4 model = cam.flat() ? ui::shell::Mat4::identity() : ground_model(cam, cam.area);
    const double a = std::min(rc.t / 0.3, 1.0);
    const struct Ring {
        uint8_t r, g, b;
        float width;
        double alpha;
        int bit;
    } rings[] = {{0, 0, 0, 4, 0.5 * a, BLACK_RING},
                 {242, 38, 26, 2.5f, 0.9 * a * (0.75 + 0.25 * std::sin(2 * std::numbers::pi * 1.5 * rc.t)), RED_RING}};
    int bits = 0;
    for (const Ring& ring : rings) {
        int segments = 0, right = 0;
        for (const auto& mesh : gpu.meshes()) {
            const auto& v = mesh.vertices;
            if (v.size() != 4 || v[0].color[0] != ring.r || v[0].color[1] != ring.g || v[0].color[2] != ring.b)
                continue;
            // A line's first and last corners lie either side of its start point.
            const float x = (v[0].position[0] + v[3].position[0]) / 2, y = (v[0].position[1] + v[3].position[1]) / 2;
            const float wide = std::hypot(v[0].position[0] - v[3].position[0], v[0].position[1] - v[3].position[1]);
            if (std::fabs(wide - ring.width) > 1e-3f) continue;
            ++segments;
            const bool on = std::fabs(std::hypot((x - c.x) / rx, (y - c.y) / ry) - 1) < 1e-3f;
            const int want_alpha = ui::shell::color_byte(float(ring.alpha));
            if (on && std::abs(int(v[0].color[3]) - want_alpha) <= 1 && mesh.model == model) ++right;
            else std::fprintf(stderr, "%s: at %g %g alpha %d, want %d\n", rc.what, x, y, v[0].color[3], want_alpha);
        }
        if (segments == 72 && right == 72) bits |= ring.bit;
        else if (segments > 0)
            bits |= ODD_RING, std::fprintf(stderr, "%s: %d segments, %d right\n", rc.what, segments, right);
    }
    return bits;
}

TEST(WorldFrame, AShowThatUncoveredNothingRingsItsPlaceOnceTheCameraArrives) {
    // 60 frames a second: the camera arrives 48 frames after the show starts.
    const RingCase cases[] = {
        {"before the camera arrives", false, false, false, 47, 0, 0},
        {"half faded in", false, false, false, 57, 0.15, RINGS},
        {"faded in, the red at its dimmest", false, false, false, 78, 0.5, RINGS},
        {"tilted, on the ground plane", true, false, false, 57, 0.15, RINGS},
        {"a show that uncovered cells", false, true, false, 57, 0.15, 0},
        {"the interface hidden for a trailer shot", false, false, true, 57, 0.15, 0},
    };
    for (const RingCase& c : cases) EXPECT_EQ(morvek_test::in_child([&] { return ring_seen(c); }), c.want) << c.what;
}

}  // namespace
