// Photo mode on the world map through the map's frame in a headless shell
// with scripted input: the key starts it with a tilted pose and stops game
// time, Esc shows a hidden strip before it leaves, a small press is a tap,
// the zoom's range, a shot's PNG with its toasts on a desktop and on a
// phone, and a staged entry's pose and shot.
#include "ui/map/world_view/photo_mode.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/env.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/frame.hpp"

namespace {

using namespace ui::world_view;
using ui::shell::FrameScript;
using ui::shell::Key;

struct PhotoHarness {
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = morvek_test::map::demo_game();
    MapView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    uint64_t base = 0;
    // The camera the last frame drew with.
    std::optional<Camera> camera;

    PhotoHarness() {
        CLOCK_OVERRIDE.slot() = ClockOverride{10, 1.0f / 60};
        ui::widgets::BLOCKED.slot() = false;
        ui::photo::MODE.slot() = {};
        // The desktop form unless a test asks for the phone's; a window test
        // before may have left a density.
        ui::display::DP = 0;
    }
    ~PhotoHarness() {
        CLOCK_OVERRIDE.slot().reset();
        ui::photo::MODE.slot() = {};
        ui::display::DP = 0;
        ui::shell::set_active(nullptr);
    }
    void run(int n) {
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                // As the App's frame does: a swallow lasts one frame.
                ui::frame_input::SWALLOWED.slot() = false;
                frame(game, nullptr, view, notice, dialogs, false);
                camera = Camera::looking_in(game, map_area(), view.zoom, camera_centre(game, view));
                if (auto& o = CLOCK_OVERRIDE.slot()) o->now += o->frame_time;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        base += uint64_t(n) + 1;
    }
    // Scripts frames counted from the next run's first frame.
    void script(const std::function<void(FrameScript&, uint64_t)>& f) {
        FrameScript s;
        f(s, base);
        shell.set_script(std::move(s));
    }
};

TEST(PhotoMode, TheKeyStartsATiltedPoseAndEscWithTheStripHiddenShowsIt) {
    PhotoHarness h;
    // No reveal shows of the start glide the camera away meanwhile.
    h.game.revealed.clear();
    h.run(1);
    h.view.shows.clear();
    h.view.current_show.reset();
    h.view.return_glide.reset();
    h.view.free_centre.reset();
    ASSERT_TRUE(h.camera && h.camera->flat());
    const double minutes = h.game.clock.minutes;
    h.script([](FrameScript& s, uint64_t b) { s.mouse_move(b, 640, 300).key(b + 1, Key::P); });
    h.run(3);
    const auto& m = ui::photo::MODE.slot();
    ASSERT_TRUE(m.on);
    EXPECT_GE(m.pitch, 8);
    EXPECT_LE(m.pitch, 89.9f);
    ASSERT_TRUE(h.camera);
    EXPECT_FALSE(h.camera->flat()) << "photo mode poses a tilted camera";
    EXPECT_EQ(h.game.clock.minutes, minutes) << "no game time passes";
    ASSERT_TRUE(h.view.free_centre) << "the view is detached where it looked";
    // Hide the strip with its button, then Esc brings it back without leaving.
    const auto l = ui::photo::layout(false, 1280, 800, 0, 1, 0);
    const auto hide = l.buttons[ui::photo::HIDE];
    h.script([&](FrameScript& s, uint64_t b) { s.click(b, 0, hide.x + hide.w / 2, hide.y + hide.h / 2); });
    h.run(int(FrameScript::click_frames(0)));
    EXPECT_FALSE(m.strip);
    h.script([](FrameScript& s, uint64_t b) { s.key(b, Key::Escape); });
    h.run(2);
    EXPECT_TRUE(m.on);
    EXPECT_TRUE(m.strip);
    // Esc with the strip shown leaves, and the view follows the hero again
    // (the pointer off the screen's scrolling edge).
    h.script([](FrameScript& s, uint64_t b) { s.mouse_move(b, 640, 300).key(b, Key::Escape); });
    h.run(2);
    EXPECT_FALSE(m.on);
    EXPECT_FALSE(h.view.free_centre);
    EXPECT_TRUE(h.camera->flat());
}

TEST(PhotoMode, ASmallPressIsATapAndDragsMoveTheView) {
    PhotoHarness h;
    ui::photo::REQUEST.slot() = true;
    h.run(1);
    ASSERT_TRUE(ui::photo::MODE.slot().on);
    EXPECT_FALSE(ui::photo::REQUEST.slot()) << "the request is taken";
    ui::photo::MODE.slot().strip = false;
    const auto centre = *h.view.free_centre;
    h.script([](FrameScript& s, uint64_t b) {
        s.mouse_move(b, 600, 300)
            .mouse_down(b + 1, 0, 600, 300)
            .mouse_move(b + 2, 603, 302)
            .mouse_up(b + 3, 0, 603, 302);
    });
    h.run(5);
    EXPECT_EQ(*h.view.free_centre, centre) << "a press within 4 pixels moves nothing";
    EXPECT_TRUE(ui::photo::MODE.slot().strip) << "the tap shows the strip";
    h.script([](FrameScript& s, uint64_t b) {
        s.mouse_down(b, 2, 600, 300)
            .mouse_move(b + 1, 620, 300)
            .mouse_move(b + 2, 660, 300)
            .mouse_up(b + 3, 2, 660, 300);
    });
    const float yaw = ui::photo::MODE.slot().yaw;
    h.run(5);
    EXPECT_NE(ui::photo::MODE.slot().yaw, yaw) << "the right button turns";
    // The wheel's zoom stays within its range.
    h.script([](FrameScript& s, uint64_t b) {
        for (uint64_t i = 0; i < 6; ++i) s.wheel(b + i, 0, 10);
    });
    h.run(7);
    EXPECT_FLOAT_EQ(ui::photo::MODE.slot().zoom, 8);
    EXPECT_FLOAT_EQ(h.view.zoom, 8);
}

// On a touch screen two fingers twisting turn the pose by the angle they
// turned, two fingers dragging down tilt it down by a quarter of the drag,
// and one finger's quick drag pans the view the other way.
TEST(PhotoMode, FingersTwistTiltAndPanThePose) {
    PhotoHarness h;
    ui::display::DP = 2;
    h.game.revealed.clear();
    h.script([](FrameScript& s, uint64_t b) { s.mouse_move(b, 640, 300).key(b + 1, Key::P); });
    h.run(3);
    const auto& m = ui::photo::MODE.slot();
    ASSERT_TRUE(m.on);
    using ui::shell::TouchPhase;
    const float cx = 640, cy = 300, r = 150;
    // A twist of 50 degrees over ten frames.
    const float yaw = m.yaw, pitch = m.pitch;
    h.script([&](FrameScript& s, uint64_t b) {
        s.touch(b, 1, TouchPhase::Started, cx - r, cy).touch(b, 2, TouchPhase::Started, cx + r, cy);
        for (int d = 5; d <= 50; d += 5) {
            const float a = float(d) * 3.14159265f / 180;
            const uint64_t f = b + uint64_t(d / 5);
            s.touch(f, 1, TouchPhase::Moved, cx - r * std::cos(a), cy - r * std::sin(a))
                .touch(f, 2, TouchPhase::Moved, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        s.touch(b + 11, 1, TouchPhase::Ended, cx, cy).touch(b + 11, 2, TouchPhase::Ended, cx, cy);
    });
    h.run(13);
    EXPECT_NEAR(m.yaw, ui::view_modes::wrap_degrees(yaw + 50), 1e-2);
    EXPECT_FLOAT_EQ(m.pitch, pitch) << "a twist does not tilt";
    // Both fingers 80 pixels down, 8 a frame.
    const float turned = m.yaw;
    h.script([&](FrameScript& s, uint64_t b) {
        s.touch(b, 1, TouchPhase::Started, cx - r, cy).touch(b, 2, TouchPhase::Started, cx + r, cy);
        for (int i = 1; i <= 10; ++i) {
            const float y = cy + 8 * float(i);
            s.touch(b + uint64_t(i), 1, TouchPhase::Moved, cx - r, y)
                .touch(b + uint64_t(i), 2, TouchPhase::Moved, cx + r, y);
        }
        s.touch(b + 11, 1, TouchPhase::Ended, cx - r, cy + 80).touch(b + 11, 2, TouchPhase::Ended, cx + r, cy + 80);
    });
    h.run(13);
    EXPECT_NEAR(m.pitch, std::min(pitch + 20, 89.9f), 1e-3);
    EXPECT_FLOAT_EQ(m.yaw, turned) << "a drag does not turn";
    // One finger quickly 100 pixels right, 10 a frame: the view moves left.
    ASSERT_TRUE(h.camera && h.view.free_centre);
    const MapPoint before = *h.view.free_centre;
    const float scale = h.camera->scale;
    const float yr = m.yaw * 3.14159265f / 180;
    h.script([&](FrameScript& s, uint64_t b) {
        s.touch(b, 3, TouchPhase::Started, cx, cy);
        for (int i = 1; i <= 10; ++i) s.touch(b + uint64_t(i), 3, TouchPhase::Moved, cx + 10 * float(i), cy);
        s.touch(b + 11, 3, TouchPhase::Ended, cx + 100, cy);
    });
    h.run(13);
    const MapPoint after = *h.view.free_centre;
    // The drag turned by the yaw onto the ground: x' = dx cos, y' = -dx sin.
    EXPECT_NEAR(after[0] - before[0], -100 / scale * std::cos(yr), 0.02f * 100 / scale);
    EXPECT_NEAR(after[1] - before[1], 100 / scale * std::sin(yr), 0.02f * 100 / scale);
}

TEST(PhotoMode, AShotWritesThePictureAndQueuesItsToasts) {
    // Under the fixed clock the name is the scripted runs' fixed time.
    ui::clock::fixed::FIXED = true;
    for (const float dp : {0.0f, 2.0f}) {
        morvek_test::TempDir home("photo");
        morvek_test::EnvVar env("HOME", home.path().string());
        PhotoHarness h;
        ui::display::DP = dp;
        ui::photo::REQUEST.slot() = true;
        h.run(1);
        h.view.toasts.clear();
        h.script([](FrameScript& s, uint64_t b) { s.key(b, Key::Space); });
        h.run(2);
        const auto file = home.path() / "Documents" / "Morvek" / "photos" / "morvek-2025-06-15-12-00-00.png";
        ASSERT_TRUE(std::filesystem::exists(file)) << dp;
        ASSERT_EQ(h.view.toasts.size(), dp > 0 ? 1u : 2u) << dp;
        EXPECT_EQ(h.view.toasts.front().first, "Shot saved: morvek-2025-06-15-12-00-00.png");
        if (dp == 0) {
            EXPECT_EQ(h.view.toasts.back().first, "Photos folder: " + file.parent_path().string());
        }
    }
    ui::clock::fixed::FIXED = false;
}

// Under a density override the shot's toast is the compact one, its text at
// 16 points a density step: at 2 the box is 40 k plus the text's width at 32
// wide and max(1.6 x 32, 30 k) high (the desktop form's text is max(18 k, 14)).
TEST(PhotoMode, UnderADensityTheShotsToastIsCompact) {
    ui::clock::fixed::FIXED = true;
    morvek_test::TempDir home("photo");
    morvek_test::EnvVar env("HOME", home.path().string());
    PhotoHarness h;
    ui::display::DP = 2;
    ui::photo::REQUEST.slot() = true;
    h.run(1);
    h.view.toasts.clear();
    h.script([](FrameScript& s, uint64_t b) { s.key(b, Key::Space); });
    h.run(2);
    ASSERT_EQ(h.view.toasts.size(), 1u);
    std::optional<ui::shell::Rect> box;
    float k = 0, text_w = 0;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        ui::frame_input::begin_frame();
        h.shell.recording().clear_records();
        frame(h.game, nullptr, h.view, h.notice, h.dialogs, false);
        h.shell.recording().flush();
        k = ui::chrome::k();
        text_w = ui::widgets::measure(h.view.toasts.front().first, 32).width;
        for (const auto& q : h.shell.recording().quads())
            if (q.color.r == 0.12f && q.color.g == 0.11f && q.color.b == 0.1f) box = q.rect;
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(h.shell, task(h.shell));
    ui::clock::fixed::FIXED = false;
    ASSERT_TRUE(box) << "the toast is drawn";
    EXPECT_FLOAT_EQ(box->w, 40 * k + text_w);
    EXPECT_FLOAT_EQ(box->h, std::max(51.2f, 30 * k));
}

TEST(PhotoMode, AStagedEntryTakesItsPoseAndOneShotWithNoInput) {
    morvek_test::TempDir home("photo");
    morvek_test::EnvVar env("HOME", home.path().string());
    morvek_test::EnvVar pitch("MORVEK_SCENE_PHOTO_PITCH", "60");
    morvek_test::EnvVar yaw("MORVEK_SCENE_PHOTO_YAW", "-190");
    morvek_test::EnvVar shot("MORVEK_SCENE_PHOTO_SHOT", "1");
    PhotoHarness h;
    ui::photo::REQUEST.slot() = true;
    h.run(3);
    const auto& m = ui::photo::MODE.slot();
    ASSERT_TRUE(m.on);
    EXPECT_FLOAT_EQ(m.pitch, 60);
    EXPECT_FLOAT_EQ(m.yaw, 170);
    size_t shots = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.path() / "Documents" / "Morvek" / "photos"))
        shots += e.path().extension() == ".png";
    EXPECT_EQ(shots, 1u) << "the staged request gives one shot";
}

TEST(PhotoMode, AnglesAndTheZoomFloor) {
    for (auto [in, out] : std::vector<std::pair<float, float>>{
             {270, -90}, {-540, 180}, {180, 180}, {-180, 180}, {NAN, 0}, {INFINITY, 0}, {45, 45}})
        EXPECT_FLOAT_EQ(ui::view_modes::wrap_degrees(in), out) << in;
    const rules::playthrough::Game g = morvek_test::map::demo_game();
    EXPECT_FLOAT_EQ(photo_min_zoom(g, {0, 0, 0, 0}), 0.1f) << "an empty area takes 0.2";
    const float big = photo_min_zoom(g, {0, 0, 1e6f, 1e6f});
    EXPECT_FLOAT_EQ(big, 0.2f) << "at most half of 0.4";
}

}  // namespace
