// The drop-down and its popup list on scripted frames: placement, the
// filter, the wheel's stop, the phone's tap and drag, picks and closing.
#include "ui/kit/controls/widgets/popup.hpp"

#include <gtest/gtest.h>

#include "ui/kit/input/frame_input/frames.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Key;
using shell::Rect;
using testing::Frames;

Items numbered(size_t n) {
    Items items;
    for (size_t i = 0; i < n; ++i) items.push_back({int64_t(i), "item " + std::to_string(i)});
    return items;
}
Popup open_popup() {
    return POPUP.with_borrow([](const std::optional<Popup>& p) { return *p; });
}
std::optional<std::pair<uint64_t, int64_t>> picked() {
    return PICKED.with_borrow([](const auto& p) { return p; });
}

// Runs the list's frame like the App: closes it when done.
bool frame_popup() {
    bool done = false;
    popup_frame(done);
    if (done) {
        close_popup();
        CLAIMED.slot() = true;
    }
    return done;
}

TEST(OpenList, DesktopPlacement) {
    Frames f({1280, 800});
    display::DP = 0;
    open_list("Map", {100, 100, 150, 24}, 5, numbered(30), 1);
    Popup p = open_popup();
    EXPECT_EQ(p.rows, 12u);
    EXPECT_EQ(p.rect, (Rect{100, 124, 220, 22 * 12 + 30}));
    EXPECT_EQ(p.first, 0u);  // row 5 < 12 / 2
    EXPECT_TRUE(CLAIMED.slot());
    // At the bottom of the screen it opens above the field.
    open_list("Map", {1200, 760, 150, 24}, 20, numbered(30), 1);
    p = open_popup();
    EXPECT_EQ(p.rect, (Rect{1280 - 220, 760 - 294, 220, 294}));
    EXPECT_EQ(p.first, 14u);  // 20 - 12 / 2
}

TEST(OpenList, APhoneListGoesToTheRoomierSideWithFewerRows) {
    Frames f({800, 480});
    display::DP = 1;
    // 48 per row: 13 rows need 628 pixels; below 380, above 76.
    open_list("Map", {10, 76, 100, 24}, 0, numbered(30), 1);
    const Popup p = open_popup();
    EXPECT_EQ(p.rows, 6u);  // floor((380 - 52) / 48)
    EXPECT_EQ(p.rect, (Rect{10, 100, 180, 4 + 48 * 7}));
    // Little room on both sides: still one row.
    Frames g({800, 100});
    display::DP = 1;
    open_list("Map", {10, 40, 100, 24}, 0, numbered(3), 1);
    EXPECT_EQ(open_popup().rows, 1u);
    // Opening a second list replaces the first.
    open_list("Other", {10, 40, 100, 24}, 0, numbered(2), 1);
    EXPECT_EQ(open_popup().id, field_id("Other"));
}

TEST(PopupFilter, LabelsInAnyCaseOrTheValueInDecimal) {
    const Items items{{10, "Alpha"}, {7, "Beta"}, {3, "Cabbage"}, {4, "Жаба"}};
    EXPECT_EQ(filtered(items, "7"), (std::vector<size_t>{1}));
    EXPECT_EQ(filtered(items, "A"), (std::vector<size_t>{0, 1, 2}));  // not the Cyrillic а
    EXPECT_EQ(filtered(items, "AB"), (std::vector<size_t>{2}));
    EXPECT_EQ(filtered(items, "жА"), (std::vector<size_t>{3}));
    EXPECT_EQ(filtered(items, ""), (std::vector<size_t>{0, 1, 2, 3}));
}

TEST(PopupFrame, TypingFiltersButNotWhileControlIsHeld) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().type(1, "ab").key_down(2, Key::LeftControl).type(2, "x"));
    f.next();
    open_list("Map", {100, 100, 150, 24}, 0, {{1, "Slab"}, {2, "Abbey"}, {3, "Cart"}}, 1);
    frame_popup();
    EXPECT_EQ(open_popup().filter, "");
    f.next();
    frame_popup();
    EXPECT_EQ(open_popup().filter, "ab");
    f.next();
    frame_popup();
    EXPECT_EQ(open_popup().filter, "ab");
    EXPECT_TRUE(KEYBOARD_WANTED.slot());  // a desktop list always asks
}

TEST(PopupFrame, TheWheelMovesThreeRowsAndStopsAtTheEnd) {
    Frames f;
    display::DP = 0;
    FrameScript s;
    s.mouse_move(0, 150, 200);
    for (uint64_t i = 1; i <= 4; ++i) s.wheel(i, 0, -1);
    s.wheel(5, 0, 1);
    f.shell.set_script(s);
    f.next();
    open_list("Map", {100, 100, 150, 24}, 0, numbered(20), 1);
    std::vector<size_t> firsts;
    for (int i = 1; i <= 5; ++i) {
        f.next();
        frame_popup();
        firsts.push_back(open_popup().first);
    }
    EXPECT_EQ(firsts, (std::vector<size_t>{3, 6, 8, 8, 5}));
}

TEST(PopupFrame, ADesktopClickPicksAndTheDropDownCollectsItNextFrame) {
    Frames f;
    display::DP = 0;
    // Row 2 of the list under the field at (100, 100, 150, 24): its top is 124 + 26 + 44.
    f.shell.set_script(
        FrameScript().mouse_down(1, 0, 110, 110).mouse_up(2, 0, 110, 110).click(3, 0, 150, 124 + 26 + 44 + 5));
    const Items items = numbered(5);
    std::optional<int64_t> got;
    // The release on 2 opens the list, the press on 4 picks, the drop-down
    // collects it on 5; the release on 10 lands where the list was.
    for (uint64_t i = 0; i <= FrameScript::click_end(3) + 1; ++i) {
        f.next();
        if (auto v = dropdown("Map", 0, items, 100, 100, 150)) got = v;
        frame_popup();
    }
    EXPECT_EQ(got, 2);
    EXPECT_FALSE(popup_open());
    EXPECT_FALSE(picked().has_value());
}

TEST(PopupFrame, OutsidePressOrEscapeClosesWithoutAPick) {
    // The click's press and the key come on frame 2.
    for (FrameScript s : {FrameScript().click(1, 0, 900, 700), FrameScript().key(2, Key::Escape)}) {
        Frames f;
        display::DP = 0;
        f.shell.set_script(s);
        f.next();
        open_list("Map", {100, 100, 150, 24}, 0, numbered(5), 1);
        f.next();
        EXPECT_FALSE(frame_popup());
        f.next();
        EXPECT_TRUE(frame_popup());
        EXPECT_FALSE(picked().has_value());
    }
    // A press inside does not close it.
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().click(1, 0, 110, 130));
    f.next();
    open_list("Map", {100, 100, 150, 24}, 0, numbered(5), 1);
    for (uint64_t i = 1; i <= FrameScript::click_end(1); ++i) {
        f.next();
        EXPECT_FALSE(frame_popup()) << i;
    }
}

TEST(PopupDrag, AFingerThatMovesScrollsAndOneThatStaysPicks) {
    // 1080 pixels high: the threshold is 12.
    struct Case {
        float moved;
        bool picks;
    };
    for (Case c : {Case{20, false}, Case{10, true}}) {
        Frames f({1920, 1080});
        display::DP = 0;
        const Rect rows{100, 100, 300, 480};
        f.shell.set_script(FrameScript()
                               .mouse_down(1, 0, 200, 320)
                               .mouse_move(2, 200, 320 - c.moved)
                               .mouse_up(3, 0, 200, 320 - c.moved));
        std::optional<PopupPress> press;
        size_t first = 2;
        std::optional<size_t> pick;
        for (int i = 0; i < 4; ++i) {
            f.next();
            if (auto p = popup_drag(press, first, rows, 10, 20, 48)) pick = p;
        }
        EXPECT_EQ(pick.has_value(), c.picks) << c.moved;
        if (c.picks) EXPECT_EQ(pick.value_or(99), 2u + 4);  // first 2 + floor(220 / 48)
        else EXPECT_EQ(first, 2u);                          // round(20 / 48) rows
    }
}

}  // namespace
}  // namespace ui::widgets
