// The cursor rules.
#include "ui/kit/controls/cursor/cursor.hpp"

#include <gtest/gtest.h>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frames.hpp"

namespace ui::cursor {
namespace {

using testing::Frames;

struct Cursor : ::testing::Test {
    Frames f;
    void SetUp() override {
        APPLIED.slot() = 0;
        reset_frame();
    }
    void TearDown() override {
        APPLIED.slot() = 0;
        reset_frame();
    }
    size_t meshes() { return f.shell.recording().meshes().size(); }
};

TEST_F(Cursor, DirectGesturesNeverShowACursor) {
    f.next();
    for (uint8_t want : {0, 3, 6, 9}) {
        WANT.slot() = want;
        SYSTEM.slot() = 4;
        draw();
        EXPECT_FALSE(f.shell.cursor_shown());
        EXPECT_EQ(meshes(), 0u);
        EXPECT_TRUE(f.shell.recording().quads().empty());
    }
    EXPECT_EQ(APPLIED.slot(), HIDDEN);
}

// Out of touchpad mode a real mouse is the pointer once it moves or presses
// (or always, without a display density): the system's arrow shows, and
// hides again while a finger points.
TEST_F(Cursor, AMouseShowsTheSystemArrowUntilAFingerTouches) {
    using shell::TouchPhase;
    f.shell.set_script(shell::FrameScript()
                           .mouse_move(1, 300, 200)
                           .touch(2, 1, TouchPhase::Started, 50, 50)
                           .touch(3, 1, TouchPhase::Ended, 50, 50)
                           .click(4, 0, 300, 200));
    // The click's move on 4 goes where the mouse already is; its press on 5
    // shows the arrow.
    const bool shown[] = {false, true, false, false, false, true};
    for (size_t frame = 0; frame < std::size(shown); ++frame) {
        f.next();
        draw();
        EXPECT_EQ(f.shell.cursor_shown(), shown[frame]) << frame;
        if (shown[frame]) {
            EXPECT_EQ(f.shell.cursor(), shell::SystemCursor::Arrow) << frame;
        }
    }
    EXPECT_EQ(meshes(), 0u);
    display::DP = 0;
    f.shell.show_cursor(false);
    APPLIED.slot() = HIDDEN;
    f.next();
    draw();
    EXPECT_TRUE(f.shell.cursor_shown()) << "no density: a desktop's mouse";
}

TEST_F(Cursor, WithTheVirtualPointerTheArrowStandsInForTheSystemIcon) {
    touchpad::SETTING.slot() = true;
    f.next();  // touchpad mode turns the virtual pointer on
    SYSTEM.slot() = 3;
    draw();
    EXPECT_FALSE(f.shell.cursor_shown());
    EXPECT_EQ(meshes(), 4u);  // the filled triangle and its three edges
    const shell::RecordedMesh& tri = f.shell.recording().meshes()[0];
    EXPECT_EQ(tri.vertices[0].position[0], 640);
    EXPECT_EQ(tri.vertices[0].position[1], 400);
    // Picture 7 hides even the arrow.
    WANT.slot() = 7;
    draw();
    EXPECT_EQ(meshes(), 4u);
}

TEST_F(Cursor, WithoutTheVirtualPointerTheShellShowsTheIconOnce) {
    touchpad::SETTING.slot() = true;
    f.next();
    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.pointer_on = false; });
    SYSTEM.slot() = 11;
    f.shell.show_cursor(false);
    draw();
    EXPECT_TRUE(f.shell.cursor_shown());
    EXPECT_EQ(f.shell.cursor(), shell::SystemCursor::Hand);
    EXPECT_EQ(APPLIED.slot(), 11);
    // Applied already: the shell is not called again.
    f.shell.show_cursor(false);
    draw();
    EXPECT_FALSE(f.shell.cursor_shown());
    // No picture to draw falls back to the arrow icon.
    SYSTEM.slot() = 12;
    draw();
    EXPECT_EQ(f.shell.cursor(), shell::SystemCursor::Arrow);
}

TEST_F(Cursor, TheToolkitOwnsThePointerWhenItDrew) {
    f.next();
    TOOLKIT.slot() = true;
    draw();
    EXPECT_EQ(APPLIED.slot(), TOOLKIT_OWNED);
    EXPECT_TRUE(f.shell.cursor_shown());
}

// The install's pictures drawn at the pointer at K = 0.9375 (k 1): a still one
// with its hot spot at the corner, an animation's frame moved by its offset.
TEST_F(Cursor, TheInstallsPicturesAreDrawnAtThePointerInTouchpadMode) {
    chrome::K_OVERRIDE.slot() = 1.0f;
    auto& pics = morvek_test::memory_pictures();
    pics.put("Graphics/Windows/Cursor-Normal.lit", qm::gfx::blank(12, 20));
    std::vector<qm::gfx::Image> clock_frames;
    for (uint32_t w : {30, 32, 34}) clock_frames.push_back(qm::gfx::blank(w, 40));
    pics.put_frames("Graphics/Windows/Clock.ugs", clock_frames);
    touchpad::SETTING.slot() = true;
    f.shell.set_script(shell::FrameScript().mouse_move(0, 300, 200));
    f.next();
    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.pointer_on = false; });
    draw();
    ASSERT_EQ(f.shell.recording().quads().size(), 1u);
    const shell::RecordedQuad still = f.shell.recording().quads()[0];
    EXPECT_NE(still.texture, 0u);
    EXPECT_EQ(still.rect, (shell::Rect{300, 200, 11, 19}));  // 12 x 0.9375 = 11.25, 20 x 0.9375 = 18.75
    EXPECT_FALSE(f.shell.cursor_shown());
    EXPECT_EQ(APPLIED.slot(), HIDDEN);
    // The clock at 2/60 s: frame floor(33 / 30) = 1, 32 wide, -21 x 0.9375 off.
    const bool fixed = clock::fixed::FIXED.load();
    const uint64_t frames = clock::FRAMES.load();
    clock::fixed::FIXED = true;
    clock::FRAMES = 2;
    WANT.slot() = 3;
    draw();
    clock::fixed::FIXED = fixed;
    clock::FRAMES = frames;
    ASSERT_EQ(f.shell.recording().quads().size(), 2u);
    EXPECT_EQ(f.shell.recording().quads()[1].rect, (shell::Rect{280, 180, 30, 38}));
    // No picture for the wish: the system's arrow.
    WANT.slot() = 2;
    draw();
    EXPECT_EQ(f.shell.recording().quads().size(), 2u);
    EXPECT_TRUE(f.shell.cursor_shown());
    EXPECT_EQ(APPLIED.slot(), 0);
    morvek_test::drop_memory_pictures();
    chrome::K_OVERRIDE.slot().reset();
}

TEST(CursorAnimation, CyclesAndRestartsEveryFiftyPeriods) {
    // 30 ms a frame, 9 frames.
    EXPECT_EQ(animation_frame(0.0, 30, 9), 0u);
    EXPECT_EQ(animation_frame(0.031, 30, 9), 1u);
    EXPECT_EQ(animation_frame(0.27, 30, 9), 0u);  // m = 9
    EXPECT_EQ(animation_frame(1.47, 30, 9), 4u);  // m = 49: the cut-short cycle
    EXPECT_EQ(animation_frame(1.5, 30, 9), 0u);   // m = 50: the count restarts
    EXPECT_EQ(animation_frame(5.0, 30, 0), 0u);
}

TEST(MapPointer, WhatTheCellHoldsChoosesThePicture) {
    auto loc = [](uint8_t cls, std::vector<HoverArmy> armies = {}, bool garrison = false, int8_t att = 1,
                  bool neutral = false) {
        return HoverLocation{cls, std::move(armies), garrison, neutral, att};
    };
    struct Case {
        const char* name;
        Hover hover;
        uint8_t last;
        uint8_t want;
    };
    Hover hero;
    hero.on = OnCell::HeroCell;
    hero.location = loc(3, {{-5, false}}, true, 0);
    Hover ship = hero;
    ship.on = OnCell::HeroShip;
    ship.targetable = true;
    Hover friend_army;
    friend_army.on = OnCell::Army;
    friend_army.army = {2, true};
    Hover foe = friend_army;
    foe.army = {2, false};
    Hover empty_unexplored;
    empty_unexplored.unexplored = true;
    Hover hostile_in_town;
    hostile_in_town.location = loc(2, {{3, true}, {0, false}});
    Hover friendly_town;
    friendly_town.location = loc(2, {{3, true}});
    Hover guarded;
    guarded.location = loc(4, {}, true, 0);
    Hover camp;
    camp.location = loc(13, {{1, true}});
    Hover empty_camp;
    empty_camp.location = loc(14);
    empty_camp.targetable = true;
    Hover free_12;
    free_12.location = loc(12, {{-1, false}}, false, 1, true);
    Hover talker;
    talker.location = loc(15);
    const std::vector<Case> cases = {
        {"the hero's cell", hero, 0, 2},
        {"the hero's ship", ship, 0, 0},
        {"a friendly army to meet", friend_army, 0, 6},
        {"an army not to meet", foe, 0, 5},
        {"nothing, unexplored", empty_unexplored, 0, 1},
        {"a hostile army inside", hostile_in_town, 0, 5},
        {"only friends inside", friendly_town, 0, 4},
        {"only friends inside, talk before", friendly_town, 6, 6},
        {"a guarded building", guarded, 0, 5},
        {"a camp's last army", camp, 0, 6},
        {"an empty camp", empty_camp, 4, 0},
        {"class 12 ungarrisoned, neutral", free_12, 0, 6},
        {"class 15", talker, 0, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(map_pointer(c.last, c.hover), c.want) << c.name;
}

}  // namespace
}  // namespace ui::cursor
