// The map behind windows and battles, headless: the camera before any map
// frame, what a click on the bar under a window opens, the frozen picture
// shown while its key holds, and the battle's picture made anew for a new
// window size.
#include "ui/map/world_view/backdrop.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "game/rules/playthrough/fixture.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/map/game_bar/bar.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace {

using namespace ui::world_view;

class Backdrop : public ::testing::Test {
protected:
    rules::playthrough::Game game = rules::playthrough::test::demo_game();
    void SetUp() override {
        LAST_CAM.slot() = {};
        ui::map_freeze::LEASE.slot() = {};
        ui::map_freeze::GATE.slot() = {};
    }
    void TearDown() override {
        LAST_CAM.slot() = {};
        ui::map_freeze::LEASE.slot() = {};
        // The last case holds the widgets blocked.
        ui::widgets::BLOCKED.slot() = false;
    }
};

TEST_F(Backdrop, BeforeAnyMapFrameTheCameraIsZoomOneAtTheHero) {
    ui::testing::Frames f;
    f.next();
    const Camera at_hero = Camera::looking_in(game, map_area(), 1, hero_display_pos(game));
    const BackdropFrame first = backdrop_frame(game);
    EXPECT_EQ(first.camera.scale, at_hero.scale);
    EXPECT_EQ(first.camera.origin, at_hero.origin);
    // After a map frame: its zoom at its free centre.
    LAST_CAM.slot() = {2, MapPoint{20, 14}};
    const Camera seen = Camera::looking_in(game, map_area(), 2, {20, 14});
    const BackdropFrame later = backdrop_frame(game);
    EXPECT_EQ(later.camera.scale, seen.scale);
    EXPECT_EQ(later.camera.origin, seen.origin);
}

TEST_F(Backdrop, AClickOnTheBarUnderAWindowIsTheNextScreen) {
    struct Case {
        uint8_t oval;
        std::optional<NextKind> next;  // none: the click is not taken
        bool foe = false, blocked = false;
    };
    const Case cases[] = {
        {0, NextKind::LeaveGame}, {1, NextKind::Options},  {2, NextKind::Save},       {3, NextKind::Load},
        {4, NextKind::WorldMap},  {5, NextKind::Army},     {6, NextKind::SpellBook},  {7, NextKind::WorldMap},
        {2, std::nullopt, true},  {6, std::nullopt, true}, {5, NextKind::Army, true}, {0, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        ui::testing::Frames f{{1024, 768}};
        ui::display::DP = 0;
        rules::playthrough::Game g = game;
        if (c.foe) g.foe = rules::playthrough::Foe{};
        g.path.push_back({});
        const ui::shell::Rect r = ui::game_bar::current_layout().slots[ui::game_bar::OVAL_SLOT[c.oval]];
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        f.shell.set_script(ui::shell::FrameScript().mouse_move(0, x, y).mouse_down(1, 0, x, y).mouse_up(2, 0, x, y));
        MapResult got;
        for (int i = 0; i < 4 && !got; ++i) {
            f.next();
            // As the App's frame does: a press the bar cover swallowed lasts one frame.
            ui::widgets::track_held_key();
            ui::widgets::BLOCKED.slot() = c.blocked;
            // The hero window stands for oval 4.
            got = window_backdrop(g, nullptr, 4);
            ui::pan_frame::end_frame();
        }
        const std::string what = "oval " + std::to_string(c.oval) + (c.foe ? " with a foe" : "") +
                                 (c.blocked ? " blocked" : "");
        ASSERT_EQ(got.has_value(), c.next.has_value()) << what;
        if (got) {
            EXPECT_EQ(got->kind, *c.next) << what;
        }
        EXPECT_EQ(g.path.empty(), c.next == NextKind::Save) << what << ": only the save halts the hero";
    }
}

TEST_F(Backdrop, TheMapUnderAWindowIsFrozenUntilItsKeyChanges) {
    ui::testing::Frames f;
    auto& gpu = static_cast<ui::shell::RecordingGpu&>(f.shell.gpu());
    // The quads one window frame drew behind it.
    auto frame = [&] {
        f.next();
        ui::map_freeze::begin_frame(gpu);
        gpu.clear_records();
        (void)window_backdrop(game, nullptr, 5);
        gpu.flush();
        return gpu.quads().size() + gpu.meshes().size();
    };
    const size_t drawn = frame();
    EXPECT_FALSE(gpu.clears().empty()) << "the drawn map starts from its background";
    ASSERT_TRUE(ui::map_freeze::LEASE.slot().texture) << "the drawn map was frozen";
    const uint64_t key = ui::map_freeze::LEASE.slot().key;
    EXPECT_EQ(key, freeze_key(game));
    const size_t shown = frame();
    EXPECT_LT(shown * 4, drawn) << "the picture is shown in place of the map";
    EXPECT_TRUE(gpu.clears().empty()) << "the copy replaces every pixel: no clear under it";
    EXPECT_EQ(ui::map_freeze::LEASE.slot().key, key);
    game.clock.minutes += 60;
    EXPECT_NE(freeze_key(game), key) << "the clock is in the frozen key";
    EXPECT_GT(frame() * 4, drawn * 3) << "drawn again for the new key";
    EXPECT_NE(ui::map_freeze::LEASE.slot().key, key);
    // A frame without a window lets the picture go.
    f.next();
    ui::map_freeze::begin_frame(gpu);
    f.next();
    ui::map_freeze::begin_frame(gpu);
    EXPECT_FALSE(ui::map_freeze::LEASE.slot().texture);
}

TEST_F(Backdrop, TheBattlePictureIsMadeAnewForANewWindowSize) {
    ui::testing::Frames f;
    ui::assets::Assets assets;
    BackdropCache cache;
    auto frame = [&] {
        f.next();
        battle_backdrop(game, assets, cache);
    };
    frame();
    frame();
    ASSERT_TRUE(cache.picture);
    EXPECT_EQ(cache.picture->size, (ui::shell::Size{1280, 800}));
    EXPECT_EQ(cache.redraws, 1u);
    f.shell.set_screen_size({1024, 768});
    frame();
    ASSERT_TRUE(cache.picture);
    EXPECT_EQ(cache.picture->size, (ui::shell::Size{1024, 768}));
    EXPECT_EQ(cache.redraws, 2u);
    // The hero's step redraws it; the hour does not.
    game.clock.minutes += 120;
    frame();
    EXPECT_EQ(cache.redraws, 2u);
    game.pos[0] += 1;
    frame();
    EXPECT_EQ(cache.redraws, 3u);
    // Out of range: drawn straight, no picture kept.
    f.shell.set_screen_size({9000, 600});
    frame();
    EXPECT_FALSE(cache.picture);
}

}  // namespace
