// Each kind of the toolkit's controls worked as a hand works it, on scripted
// frames: a click held over frames acts once, so does a press and release
// within one frame (a quick click on a slow machine); a press that leaves
// the control before its release acts only where the control acts on the
// press itself, one that comes onto it from outside never; a right click is
// no left click. A drag moves only while the button is held from the thumb.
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
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frames.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Rect;
using shell::Vec2;
using testing::Frames;

constexpr Vec2 OUTSIDE{1100, 700};
// Every gesture is over by this frame.
constexpr uint64_t LAST = FrameScript::click_end(1) + 2;

enum class Gesture { Held, OneFrame, LeavesBeforeRelease, ComesFromOutside, RightHeld };

const char* name(Gesture g) {
    switch (g) {
        case Gesture::Held: return "a click held over frames";
        case Gesture::OneFrame: return "a press and release in one frame";
        case Gesture::LeavesBeforeRelease: return "a press inside, released outside";
        case Gesture::ComesFromOutside: return "a press outside, released inside";
        case Gesture::RightHeld: return "a right click held over frames";
    }
    return "";
}

// Pressed at `from` on frame 2, moved to `to` two frames later, let go there
// when a click of frame 1 would.
FrameScript slid(Vec2 from, Vec2 to) {
    return FrameScript()
        .mouse_move(1, from.x, from.y)
        .mouse_down(2, 0, from.x, from.y)
        .mouse_move(4, to.x, to.y)
        .mouse_up(FrameScript::click_end(1), 0, to.x, to.y);
}

// The gesture aimed at p: the pointer comes to rest there on frame 1, the
// button goes down on frame 2.
FrameScript gesture(Gesture g, Vec2 p) {
    switch (g) {
        case Gesture::Held: return FrameScript().click(1, 0, p.x, p.y);
        case Gesture::OneFrame:
            // The one place that presses and lets go within one frame.
            return FrameScript().mouse_move(1, p.x, p.y).mouse_down(2, 0, p.x, p.y).mouse_up(2, 0, p.x, p.y);
        case Gesture::LeavesBeforeRelease: return slid(p, OUTSIDE);
        case Gesture::ComesFromOutside: return slid(OUTSIDE, p);
        case Gesture::RightHeld: return FrameScript().click(1, 2, p.x, p.y);
    }
    return {};
}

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
    constexpr Rect AT{400, 300, 120, 40};
    const Vec2 mid{AT.x + AT.w / 2, AT.y + AT.h / 2};
    std::string text;
    size_t first = 0;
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
        // The scrollbar's down arrow steps on the press.
        {"slider arrow",
         {AT.x + 10, AT.y + 190},
         [&] { first = 0; },
         [&] {
             return scrollbar({AT.x, AT.y, 20, 200}, first, 5, 50);
         },
         true},
    };
    const Gesture gestures[] = {Gesture::Held, Gesture::OneFrame, Gesture::LeavesBeforeRelease,
                                Gesture::ComesFromOutside, Gesture::RightHeld};
    for (const Kind& k : kinds) {
        for (const Gesture g : gestures) {
            SCOPED_TRACE(std::string(k.name) + ": " + name(g));
            Frames f;
            display::DP = k.dp;
            f.shell.set_script(gesture(g, k.aim));
            if (k.set_up) k.set_up();
            int acted = 0;
            for (uint64_t i = 0; i <= LAST; ++i) {
                f.next();
                acted += k.frame();
            }
            const int want = g == Gesture::Held || g == Gesture::OneFrame      ? 1
                             : g == Gesture::LeavesBeforeRelease && k.on_press ? 1
                                                                               : 0;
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

}  // namespace
}  // namespace ui::widgets
