// The battle's exit windows: the red window's button row, Restart only
// through its question, Retreat only with permission, Escape answering the
// question rather than closing, and the marble window without the picture.
#include "ui/screens/saves/battle_exit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "core/i18n/lang.hpp"
#include "support/env.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

using ui::saves::ExitChoice;
using ui::saves::ExitResult;

TEST(BattleExitRow, FitsItsWindowAndKeepsCancelAtTheRightEdge) {
    struct Case {
        std::vector<float> base, measured;
        bool phone;
    };
    const Case cases[] = {
        {{160, 128, 128, 96, 96}, {70, 40, 45, 60, 40}, false},               // the art's own widths
        {{160, 128, 96, 96}, {70, 40, 60, 40}, false},                        // no Retreat
        {{150, 110, 110, 84, 104, 84}, {200, 150, 150, 140, 120, 90}, true},  // long labels on a phone
        {{160, 128, 128, 96, 96}, {400, 300, 300, 200, 200}, false},          // more than any slack covers
    };
    for (const Case& c : cases) {
        const auto row = ui::saves::battle_exit_row(c.base, c.measured, c.phone);
        ASSERT_EQ(row.size(), c.base.size());
        const float right = row.back().x + row.back().w;
        EXPECT_LE(right, 634 - 4 + 1e-3) << "the row with its margins stays within the window";
        EXPECT_GE(row.front().x, 4 - 1e-3);
        for (size_t i = 1; i < row.size(); ++i) EXPECT_GT(row[i].x, row[i - 1].x);
        if (!c.phone) {
            EXPECT_GE(right, 634 - 10 - 1e-3) << "Cancel ends at the margin, 10 units or less from the edge";
        }
    }
    // Enough room: each button is its art's width and the gap is 8.
    const auto row = ui::saves::battle_exit_row({160, 128, 96, 96}, {70, 40, 60, 40}, false);
    EXPECT_FLOAT_EQ(row[0].x, 10);
    EXPECT_FLOAT_EQ(row[1].x, 178);
    EXPECT_FLOAT_EQ(row[2].x, 314);
    EXPECT_FLOAT_EQ(row[2].w, 96);
    EXPECT_FLOAT_EQ(row[3].x, 634 - 10 - 96);
    // Five of the art's widths: the gap shrinks to 4 and the margins to 5.
    const auto five = ui::saves::battle_exit_row({160, 128, 128, 96, 96}, {70, 40, 45, 60, 40}, false);
    EXPECT_FLOAT_EQ(five[0].x, 5);
    EXPECT_FLOAT_EQ(five[1].x, 169);
    EXPECT_FLOAT_EQ(five[4].x + five[4].w, 629);
}

class BattleExit : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        qm::gfx::Image img;
        img.width = img.height = 8;
        img.rgba.assign(256, 100);
        screen.pics->put("Graphics/Windows/S_Battle.lit", img);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    // Frames of the battle exit; each result in order.
    std::vector<ExitResult> frames(int n, ui::shell::FrameScript script, bool& ask, bool retreat) {
        screen.shell.set_script(std::move(script));
        std::vector<ExitResult> out;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                out.push_back(ui::saves::battle_exit_dialog(ask, retreat, std::nullopt));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    uint64_t at() { return screen.shell.frames_begun(); }
    // A hand's click from the run's second frame, its release and a frame after;
    // a hand's key the same way.
    static constexpr int CLICK_FRAMES = int(ui::shell::FrameScript::click_frames(1));
    static constexpr int KEY_FRAMES = int(ui::shell::HAND_HOLD_FRAMES) + 2;
    // The run's first frame that chose or closed, or its last.
    static ExitResult answer(const std::vector<ExitResult>& r) {
        for (const ExitResult& e : r)
            if (e.choice || e.closed) return e;
        return r.back();
    }
    // A point of the red window in its own units (634 x 516).
    static std::pair<float, float> point(float ux, float uy) {
        const float o = 0.9375f;
        const float x = std::floor((1280 - 634 * o) / 2);
        const float y = std::max(std::floor(std::max((800 - ui::chrome::bar_height() - 516 * o) / 2, 0.0f)), 2.0f);
        return {x + ux * o, y + uy * o};
    }
    // The middle of the n-th button of the row with the art's default widths.
    static std::pair<float, float> button(float ux) { return point(ux, 460 + 10 + 18); }

    morvek_test::ArtScreen screen;
};

TEST_F(BattleExit, RestartOnlyAsksAndOnlyTheQuestionsYesRestarts) {
    bool ask = false;
    const auto [rx, ry] = button(178 + 64);
    auto r = frames(CLICK_FRAMES, ui::shell::FrameScript().click(at() + 1, 0, rx, ry), ask, true);
    EXPECT_FALSE(answer(r).choice);
    EXPECT_FALSE(answer(r).closed);
    ASSERT_TRUE(ask) << "Restart raises the question";
    // Escape answers the question No: the window stays.
    r = frames(KEY_FRAMES, ui::shell::FrameScript().key(at() + 1, ui::shell::Key::Escape), ask, true);
    EXPECT_FALSE(answer(r).choice);
    EXPECT_FALSE(answer(r).closed);
    EXPECT_FALSE(ask);
    // Again, and Enter says yes.
    frames(CLICK_FRAMES, ui::shell::FrameScript().click(at() + 1, 0, rx, ry), ask, true);
    ASSERT_TRUE(ask);
    r = frames(KEY_FRAMES, ui::shell::FrameScript().key(at() + 1, ui::shell::Key::Enter), ask, true);
    EXPECT_EQ(answer(r).choice, ExitChoice::Restart);
    EXPECT_FALSE(ask);
}

TEST_F(BattleExit, TheThirdButtonIsRetreatOnlyWithPermissionAndEscapeCloses) {
    struct Case {
        bool retreat;
        ExitChoice third;
    };
    for (const Case& c : {Case{true, ExitChoice::Retreat}, Case{false, ExitChoice::BattleCode}}) {
        bool ask = false;
        const auto [x, y] = button(314 + 40);
        const auto r = frames(CLICK_FRAMES, ui::shell::FrameScript().click(at() + 1, 0, x, y), ask, c.retreat);
        EXPECT_EQ(answer(r).choice, c.third) << c.retreat;
        EXPECT_FALSE(ask);
    }
    bool ask = false;
    const auto r = frames(KEY_FRAMES, ui::shell::FrameScript().key(at() + 1, ui::shell::Key::Escape), ask, false);
    EXPECT_TRUE(answer(r).closed);
    EXPECT_FALSE(answer(r).choice);
    const auto [cx, cy] = button(634 - 10 - 48);
    EXPECT_TRUE(answer(frames(CLICK_FRAMES, ui::shell::FrameScript().click(at() + 1, 0, cx, cy), ask, false)).closed)
        << "Cancel";
}

TEST_F(BattleExit, ThePlainWindowStandsInWithoutThePictureOrWhenTheSceneAsks) {
    // The marble window (560 x 250, centred) has To the menu, Restart,
    // Battle code and Cancel in an even row: Restart is the second quarter,
    // left of the screen's middle, where the red window shows its text panel.
    struct Case {
        const char* scene;
        bool picture, plain;
    };
    for (const Case& c : {Case{nullptr, true, false}, Case{"plain", true, true}, Case{"red", true, false},
                          Case{nullptr, false, true}}) {
        std::optional<morvek_test::EnvVar> env;
        if (c.scene) env.emplace("MORVEK_SCENE_BATTLE_EXIT", std::optional<std::string>(c.scene));
        if (!c.picture) {
            screen.close();
            screen.open();
            screen.shell.set_screen_size({1280, 800});
        }
        bool ask = false;
        // The window stands in the middle of the room above the bar; its row 220 below its top.
        const float top = std::round(std::max((800 - ui::chrome::bar_height() - 250) / 2, 0.0f));
        frames(CLICK_FRAMES, ui::shell::FrameScript().click(at() + 1, 0, 640 - 68, top + 220), ask, false);
        EXPECT_EQ(ask, c.plain) << (c.scene ? c.scene : "-") << " picture " << c.picture;
    }
}

}  // namespace
