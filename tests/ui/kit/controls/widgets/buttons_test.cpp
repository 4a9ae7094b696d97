// The button family and checkboxes on scripted frames: when each clicks,
// what it claims, its sound and its disabled look.
#include "ui/kit/controls/widgets/buttons.hpp"

#include <gtest/gtest.h>

#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/controls/widgets/palette.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Rect;
using testing::Frames;

constexpr Rect R{100, 100, 120, 40};

// The frames on which the widget answered true.
template <class F>
std::vector<int> answers(FrameScript s, F&& widget, int frames = 4) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(std::move(s));
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        f.next();
        if (widget()) out.push_back(i);
    }
    return out;
}

TEST(Buttons, MarbleButtonsAndCheckboxesClickOnTheRelease) {
    const FrameScript s = FrameScript().mouse_down(1, 0, 110, 110).mouse_up(2, 0, 110, 110);
    EXPECT_EQ(answers(s, [] { return button("OK", true, R); }), (std::vector<int>{2}));
    EXPECT_EQ(answers(s, [] { return small_button("OK", true, R); }), (std::vector<int>{2}));
    EXPECT_EQ(answers(s, [] { return checkbox("Sound", false, 100, 100, 200).has_value(); }), (std::vector<int>{2}));
    // A press on the checkbox let go beside it toggles nothing.
    EXPECT_TRUE(answers(FrameScript().mouse_down(1, 0, 110, 110).mouse_up(2, 0, 400, 110), [] {
                    return checkbox("Sound", false, 100, 100, 200).has_value();
                }).empty());
    EXPECT_EQ(answers(s, [] { return checkbox_row_centred(R, "Sound", true, 16) == false; }), (std::vector<int>{2}));
    // The red button counts the press itself.
    EXPECT_EQ(answers(s, [] { return red_button("Retreat", R); }), (std::vector<int>{1}));
    // A disabled button never clicks.
    EXPECT_TRUE(answers(s, [] { return button("OK", false, R); }).empty());
}

TEST(Buttons, ClicksClaimAndSoundAsTheirRowSays) {
    const FrameScript s = FrameScript().mouse_down(1, 0, 110, 110).mouse_up(2, 0, 110, 110);
    struct Case {
        const char* name;
        std::function<bool()> widget;
        bool claims;
        std::vector<audio::Cue> cues;
    };
    const Case cases[] = {
        {"button", [] { return button("OK", true, R); }, false, {{audio::CLICK, 0}}},
        {"sounding", [] { return button_sounding("OK", true, 4, 2, R); }, false, {{4, 2}}},
        {"sized", [] { return button_sized("OK", true, R, 14); }, false, {{audio::CLICK, 0}}},
        {"small", [] { return small_button("OK", true, R); }, false, {}},
        {"toggle", [] { return toggle_button("OK", false, R); }, true, {}},
    };
    for (const Case& c : cases) {
        audio::CUES.slot().clear();
        bool claimed = false;
        answers(s, [&] {
            CLAIMED.slot() = false;
            const bool clicked = c.widget();
            claimed |= CLAIMED.slot();
            return clicked;
        });
        EXPECT_EQ(claimed, c.claims) << c.name;
        EXPECT_EQ(audio::CUES.slot(), c.cues) << c.name;
    }
}

TEST(Buttons, ADisabledButtonNeitherHoversNorUsesTheLightLabel) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_move(0, 110, 110));
    f.next();
    small_button("OK", false, R);
    f.shell.recording().flush();
    bool light = false, dim = false;
    for (const auto& q : f.shell.recording().quads()) {
        light |= q.color == LIGHT;
        dim |= q.color == OUTLINE;
    }
    EXPECT_FALSE(light);
    EXPECT_TRUE(dim);
}

}  // namespace
}  // namespace ui::widgets
