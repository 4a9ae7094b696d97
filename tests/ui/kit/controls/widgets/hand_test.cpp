// Each kind of the toolkit's controls worked as a hand works it, on scripted
// frames: a click held over frames acts once, so does a press and release
// within one frame (a quick click on a slow machine); a press that leaves
// the control before its release acts only where the control acts on the
// press itself, one that comes onto it from outside never; a right click is
// no left click; a press on a button inside another is the inner one's
// alone, either way. A drag moves only while the button is held from the thumb.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/marble.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Rect;
using shell::Vec2;
using testing::Frames;

constexpr Vec2 OUTSIDE{1100, 700};
// Every way is over by this frame.
constexpr uint64_t LAST = FrameScript::click_frames(1);

// One control: where the gestures aim, what it needs before its first
// frame, and one frame of it answering whether it acted.
struct Kind {
    const char* name;
    Vec2 aim;
    std::function<void()> set_up;
    std::function<bool()> frame;
    // Its Part makes it act on the press itself, not on the release.
    bool on_press = false;
    float dp = 0;
};

// A list opened under a field at (300, 100, 150, 24); a pick is its act.
bool list_frame() {
    bool done = false;
    popup_frame(done);
    if (done) close_popup();
    const bool picked = PICKED.with_borrow([](const auto& p) { return p.has_value(); });
    PICKED.with_borrow_mut([](auto& p) { p.reset(); });
    return picked;
}
Items three() { return {{0, "first"}, {1, "second"}, {2, "third"}}; }

TEST(Hand, EveryKindOfControlActsOnceAsAHandWorksIt) {
    const morvek_test::Restored dp(display::DP);
    constexpr Rect AT{400, 300, 120, 40};
    const Vec2 mid{AT.x + AT.w / 2, AT.y + AT.h / 2};
    // A button inside a row that is a button too: a press on the button is
    // its alone, whichever of the two a screen reads first.
    constexpr Rect INNER{AT.x + 70, AT.y + 8, 40, 24};
    const Vec2 on_inner{INNER.x + INNER.w / 2, INNER.y + INNER.h / 2}, beside_inner{AT.x + 20, mid.y};
    const auto nested = [&](bool inner_first, bool want_inner) {
        return [=] {
            bool inner = false;
            if (inner_first) inner = small_button("x", true, INNER);
            const bool row = button_state(AT, true) & CLICKED;
            if (!inner_first) inner = small_button("x", true, INNER);
            EXPECT_FALSE(want_inner ? row : inner)
                << (want_inner ? "the row around the button" : "the button in the row");
            return want_inner ? inner : row;
        };
    };
    std::string text;
    size_t first = 0;
    Press press;
    const std::vector<Kind> kinds = {
        {"button", mid, {}, [&] { return button("Go", true, AT); }},
        // A screen draws a marble from one read and acts on another: both
        // reads of a frame answer alike.
        {"marble read twice",
         mid,
         {},
         [&] {
             const uint32_t drawn = button_state(AT, true);
             marble_frame(AT, true, drawn & HELD_DOWN, false);
             const uint32_t acted = button_state(AT, true);
             EXPECT_EQ(drawn & CLICKED, acted & CLICKED) << "one answer a frame";
             return (acted & CLICKED) != 0;
         }},
        {"pill", mid, {}, [&] { return game_look::pill_button(AT, "Pill", true, false); }},
        {"tab", mid, {}, [&] { return toggle_button("Maps", false, AT); }},
        {"small button", mid, {}, [&] { return small_button("+", true, AT); }},
        {"close button", {AT.x + 15, AT.y + 15}, {}, [&] { return game_look::close_button(false, AT.x, AT.y, 30); }},
        {"red button", mid, {}, [&] { return red_button("Retreat", AT); }, true},
        {"checkbox", {AT.x + 9, AT.y + 11}, {}, [&] { return checkbox("Sound", false, AT.x, AT.y, 200).has_value(); }},
        {"checkbox row", mid, {}, [&] { return checkbox_row_centred(AT, "Sound", false, 17).has_value(); }},
        {"combo",
         {AT.x + 10, AT.y + 12},
         {},
         [&] {
             (void)dropdown("Map", 0, three(), AT.x, AT.y, AT.w);
             const bool opened = popup_open();
             close_popup();
             return opened;
         }},
        // The desktop list picks a row on the press; the phone's on a tap
        // that stays on its row.
        {"list row",
         {310, 100 + 24 + 26 + 22 + 11},
         [] {
             open_list("Map", {300, 100, 150, 24}, 0, three(), 1);
         },
         list_frame,
         true},
        {"list row on a phone",
         {320, 100 + 24 + 72 + 72 + 36},
         [] {
             open_list("Map", {300, 100, 150, 24}, 0, three(), 1);
         },
         list_frame,
         false,
         1.5f},
        {"text field", mid, [&] { text.clear(); },
         [&] {
             CLAIMED.slot() = false;
             const bool before = FOCUS.with_borrow([](const auto& f) { return f.has_value(); });
             text_field_sized("Name", text, false, AT, 16);
             fields_end_frame();
             return !before && FOCUS.with_borrow([](const auto& f) { return f.has_value(); });
         },
         true},
        // A followed press taps once, on its release.
        {"followed press", mid, [&] { press = {}; }, [&] { return follow_press(press, AT, 8).tap; }},
        {"button in a row, the row read first", on_inner, {}, nested(false, true)},
        {"button in a row, the button read first", on_inner, {}, nested(true, true)},
        {"button in a row on a phone, the button read first", on_inner, {}, nested(true, true), false, 1.5f},
        {"row beside its button", beside_inner, {}, nested(true, false)},
        // The scrollbar's down arrow steps on the press.
        {"slider arrow",
         {AT.x + 10, AT.y + 190},
         [&] { first = 0; },
         [&] {
             return scrollbar({AT.x, AT.y, 20, 200}, first, 5, 50);
         },
         true},
    };
    for (const Kind& k : kinds) {
        for (const morvek_test::Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(k.name) + ": " + morvek_test::name_of(w));
            Frames f;
            display::DP = k.dp;
            f.shell.set_script(morvek_test::way_script(w, 1, k.aim, OUTSIDE));
            if (k.set_up) k.set_up();
            int acted = 0;
            for (uint64_t i = 0; i <= LAST; ++i) {
                f.next();
                acted += k.frame();
            }
            using morvek_test::Way;
            const int want = w == Way::Held || w == Way::OneFrame ? 1 : w == Way::InThenOut && k.on_press ? 1 : 0;
            EXPECT_EQ(acted, want);
            close_popup();
            clear_focus();
        }
    }
}

// The scrollbar's thumb follows the pointer while the button is held from a
// press on it, and goes where it was let go; a press that came from
// outside, or a right-button drag, moves nothing.
TEST(Hand, AThumbMovesOnlyWhileHeldFromAPressOnIt) {
    const morvek_test::Restored dp(display::DP);
    constexpr Rect BAR{400, 100, 20, 400};
    const ScrollGeometry g = scroll_geometry(BAR);
    const float grab = g.track_top + g.thumb / 2, to = grab + g.travel / 2;
    struct Case {
        const char* what;
        float x;  // of the press, at the thumb's height
        uint8_t button;
        bool moves;
    };
    for (const Case& c :
         {Case{"from the thumb", BAR.x + 10, 0, true}, Case{"from beside the bar", BAR.x - 40, 0, false},
          Case{"with the right button", BAR.x + 10, 2, false}}) {
        SCOPED_TRACE(c.what);
        Frames f;
        display::DP = 0;
        // Pressed, moved in four frames onto the bar's middle, let go two later.
        FrameScript s;
        s.mouse_move(1, c.x, grab).mouse_down(2, c.button, c.x, grab);
        for (uint64_t i = 1; i <= 4; ++i) s.mouse_move(2 + i, BAR.x + 10, grab + (to - grab) * float(i) / 4);
        s.mouse_up(2 + 4 + 2, c.button, BAR.x + 10, to);
        f.shell.set_script(s);
        size_t first = 0;
        for (uint64_t i = 0; i <= 10; ++i) {
            f.next();
            scrollbar(BAR, first, 10, 110);
        }
        EXPECT_EQ(first, c.moves ? 50u : 0u);
    }
}

// A followed press becomes a drag once it moves past its threshold, and
// from then on reports the pointer's movement frame by frame; it ends where
// it is let go, and a press that began outside its area or with another
// button is none.
TEST(Hand, AFollowedPressDragsPastItsThresholdAndEndsOnItsRelease) {
    const morvek_test::Restored dp(display::DP);
    display::DP = 0;
    constexpr Rect AREA{100, 100, 400, 400};
    struct Case {
        const char* what;
        float x;
        uint8_t button;
        float moved;  // the sum of the reported movement
        int drags;    // frames reported as dragging
    };
    // Ten moves of 3 px: the first two stay inside the 8 px threshold.
    for (const Case& c : {Case{"from inside", 200, 0, 24, 8}, Case{"from outside", 50, 0, 0, 0},
                          Case{"with the other button", 200, 2, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Frames f;
        FrameScript s;
        s.mouse_move(1, c.x, 200).mouse_down(2, c.button, c.x, 200);
        for (uint64_t i = 1; i <= 10; ++i) s.mouse_move(2 + i, c.x + 3 * float(i), 200);
        s.mouse_up(13, c.button, c.x + 30, 200);
        f.shell.set_script(s);
        Press press;
        float moved = 0;
        int drags = 0, ended = 0, taps = 0;
        for (uint64_t i = 0; i <= 15; ++i) {
            f.next();
            const PressFrame pf = follow_press(press, AREA, 8);
            moved += pf.moved.x;
            drags += pf.dragging && pf.held;
            ended += pf.ended;
            taps += pf.tap;
        }
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(drags, c.drags);
        EXPECT_EQ(ended, c.drags > 0 ? 1 : 0);
        EXPECT_EQ(taps, 0);
    }
}

}  // namespace
}  // namespace ui::widgets
