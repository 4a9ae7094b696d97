// Resource icons, the dialog button and the scrolling of text rows, run on
// the headless shell with scripted input.
#include "ui/kit/controls/dialogs/controls.hpp"

#include <gtest/gtest.h>

#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/shell/keys.hpp"

namespace ui::dialog {
namespace {

using shell::FrameScript;
using shell::Key;
using testing::Frames;

TEST(ResourceIcon, ThePictureNameFollowsTheKindAndSize) {
    EXPECT_EQ(resource_picture(1, 48), "res1-44");
    EXPECT_EQ(resource_picture(1, 48.5f), "res1");
    EXPECT_EQ(resource_picture(0, 10), "res0-44");
    EXPECT_EQ(resource_picture(3, 70), "res3");
    EXPECT_EQ(resource_picture(4, 70), std::nullopt);
    EXPECT_EQ(resource_picture(200, 20), std::nullopt);
}

// Without an install every kind is drawn: the mana diamond is two triangles
// in its two blues, meeting on the line through the centre.
TEST(ResourceIcon, WithoutThePictureTheIconIsDrawn) {
    Frames f;
    f.next();
    resource_icon(1, 100, 200, 48);
    f.shell.gpu().flush();
    std::vector<shell::Vertex> v;
    for (const auto& m : f.shell.recording().meshes()) v.insert(v.end(), m.vertices.begin(), m.vertices.end());
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].position[0], 100 - 0.28f * 48);
    EXPECT_FLOAT_EQ(v[2].position[1], 200 - 0.45f * 48);
    EXPECT_FLOAT_EQ(v[5].position[1], 200 + 0.45f * 48);
    EXPECT_EQ(v[0].color[0], shell::color_byte(0.55f));
    EXPECT_EQ(v[3].color[2], shell::color_byte(0.9f));
    // Every other kind draws something too.
    for (uint8_t kind : {0, 2, 3, 4, 9}) {
        const size_t before = f.shell.recording().meshes().size() + f.shell.recording().quads().size();
        resource_icon(kind, 50, 50, 70);
        f.shell.gpu().flush();
        EXPECT_GT(f.shell.recording().meshes().size() + f.shell.recording().quads().size(), before) << int(kind);
    }
}

struct ButtonCase {
    const char* name;
    FrameScript script;
    bool enabled;
    bool clicked;
};

TEST(DialogButton, AClickAnswersOnceAndQueuesTheClickCue) {
    std::vector<ButtonCase> cases;
    cases.push_back(
        {"press and release on it", FrameScript().mouse_down(1, 0, 150, 120).mouse_up(2, 0, 150, 120), true, true});
    cases.push_back({"disabled", FrameScript().mouse_down(1, 0, 150, 120).mouse_up(2, 0, 150, 120), false, false});
    cases.push_back(
        {"released elsewhere", FrameScript().mouse_down(1, 0, 150, 120).mouse_up(2, 0, 600, 600), true, false});
    for (ButtonCase& c : cases) {
        Frames f;
        audio::CUES.slot().clear();
        f.shell.set_script(std::move(c.script));
        int clicks = 0;
        for (int i = 0; i < 5; ++i) {
            f.next();
            clicks += dialog_button("OK", c.enabled, 100, 100, 95, 36);
        }
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.name;
        EXPECT_EQ(audio::CUES.slot(), c.clicked ? std::vector<audio::Cue>{{audio::CLICK}} : std::vector<audio::Cue>{})
            << c.name;
    }
    display::DP = 0;
}

struct ScrollCase {
    const char* name;
    size_t total, visible, start;
    FrameScript script;
    size_t want;
};

TEST(Scrolled, KeysWheelAndTheirLimits) {
    constexpr shell::Rect AREA{100, 100, 400, 300};
    const auto keyed = [](Key k) { return FrameScript().key(0, k); };
    std::vector<ScrollCase> cases;
    cases.push_back({"nothing to scroll", 5, 5, 3, keyed(Key::Down), 0});
    cases.push_back({"fewer rows than fit", 2, 8, 0, keyed(Key::End), 0});
    cases.push_back({"down", 20, 5, 3, keyed(Key::Down), 4});
    cases.push_back({"down at the end", 20, 5, 15, keyed(Key::Down), 15});
    cases.push_back({"up", 20, 5, 3, keyed(Key::Up), 2});
    cases.push_back({"up at the top", 20, 5, 0, keyed(Key::Up), 0});
    cases.push_back({"page down, two visible", 20, 2, 0, keyed(Key::PageDown), 1});
    cases.push_back({"page down, ten visible", 20, 10, 0, keyed(Key::PageDown), 9});
    cases.push_back({"page down stops at the end", 20, 10, 8, keyed(Key::PageDown), 10});
    cases.push_back({"page up", 20, 10, 10, keyed(Key::PageUp), 1});
    cases.push_back({"home", 20, 5, 9, keyed(Key::Home), 0});
    cases.push_back({"end", 20, 5, 2, keyed(Key::End), 15});
    cases.push_back({"a stored position past the end", 20, 5, 40, {}, 15});
    cases.push_back({"wheel down over the area", 20, 5, 3, FrameScript().mouse_move(0, 200, 200).wheel(0, 0, -1), 4});
    cases.push_back({"wheel up over the area", 20, 5, 3, FrameScript().mouse_move(0, 200, 200).wheel(0, 0, 1), 2});
    cases.push_back({"wheel outside the area", 20, 5, 3, FrameScript().mouse_move(0, 700, 700).wheel(0, 0, -1), 3});
    cases.push_back({"keys outside the area", 20, 5, 3, FrameScript().mouse_move(0, 700, 700).key(0, Key::Down), 4});
    for (ScrollCase& c : cases) {
        Frames f;
        display::DP = 0;
        f.shell.set_script(std::move(c.script));
        f.next();
        Dialog d;
        d.scroll = c.start;
        EXPECT_EQ(scrolled(d, c.total, c.visible, AREA, 1), c.want) << c.name;
        EXPECT_EQ(d.scroll, c.want) << c.name;
    }
}

TEST(Scrolled, OnlyAScrollingAreaIsRegisteredForDrags) {
    for (const auto& [total, areas] : {std::pair<size_t, size_t>{5, 0}, {6, 1}}) {
        Frames f;
        display::DP = 0;
        f.next();
        Dialog d;
        scrolled(d, total, 5, {0, 0, 300, 100}, 1);
        // The scrollbar registers its own drag; the rows' area is the one asked about.
        auto now = frame_input::STATE.with_borrow([](const frame_input::State& s) { return s.swipe_now; });
        std::erase_if(now, [](const auto& a) { return a.kind != mapped::SwipeKind::Rows; });
        ASSERT_EQ(now.size(), areas) << total;
        if (areas) {
            EXPECT_EQ(now[0].kind, mapped::SwipeKind::Rows);
            EXPECT_FLOAT_EQ(now[0].param, 20);  // the area's height per visible row
        }
    }
}

TEST(Scrolled, ABlockingWidgetKeepsThePosition) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().key(0, Key::End));
    f.next();
    widgets::BLOCKED.slot() = true;
    Dialog d;
    d.scroll = 2;
    EXPECT_EQ(scrolled(d, 20, 5, {0, 0, 300, 100}, 1), 2u);
}

}  // namespace
}  // namespace ui::dialog
