// The text scales of windows, description fitting by the text-size setting,
// wrapping at a window's scale and the display notice, with the shell's ASCII
// font measuring.
#include "ui/kit/controls/text_size/text_size.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/display_keys/display_keys.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/headless_shell.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"

namespace ui::display {
namespace {

TEST(TextFitting, LargerSizesFirstAndNoneAboveTheSetting) {
    struct Case {
        const char* text;
        float height, text_size, base;
        text_size::Fitted want;
    };
    const Case cases[] = {
        {"", 200, 1.5f, 2, {3, 116, 0}},                                        // 1.5 fits at once: snap(3) = 3
        {"", 200, 1.25f, 2, {2.5f, 130, 0}},                                    // 1.5 is never tried
        {"", 200, 1.0f, 2, {2, 144, 0}},         {"", 10, 1.5f, 2, {2, 0, 0}},  // nothing fits: the last tried
        {"aa bb cc", 200, 1.5f, 2, {2, 144, 3}},  // 3 lines: 171 > 116, 142.5 > 130, 114 <= 144
        {"aa bb cc", 260, 1.5f, 2, {3, 176, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_size::text_o_fitting_at({c.text, 1, c.height}, c.text_size, c.base), c.want)
            << c.text << " " << c.height;
}

TEST(WindowScale, LinesKeepTheirParagraphAndEverythingComesBack) {
    WINDOW_K = 0.5f;
    qm_font::FACE.slot() = qm_font::Face::Title;
    const std::vector<std::pair<std::string, int>> paragraphs = {{"aa bb", 1}, {"", 7}, {"cc", 2}};
    const auto [lines, height] = text_size::with_window_scale(true, 1.5f, 1.0f, paragraphs, 0);
    const std::vector<std::pair<std::string, int>> want = {{"aa", 1}, {"bb", 1}, {"cc", 2}};
    EXPECT_EQ(lines, want);
    EXPECT_FLOAT_EQ(height, 1.25f * 13);
    EXPECT_EQ(WINDOW_K, 0.5f);
    EXPECT_EQ(qm_font::FACE.slot(), qm_font::Face::Title);
    WINDOW_K = 0;
    qm_font::FACE.slot() = qm_font::Face::Regular;
}

TEST(Notice, ABoxAtTheTopFadingInTheLastHalfSecond) {
    const morvek_test::KeptDisplay kept_display;
    shell::HeadlessShell shell({1000, 700});
    shell::set_active(&shell);
    chrome::K_OVERRIDE.slot() = 1.0f;
    post_notice("Windowed");
    const double posted = NOTICE.slot()->posted;
    auto boxes = [&](double now) {
        shell.recording().clear_records();
        display_keys::draw_notice(now);
        shell.gpu().flush();
        std::vector<shell::RecordedQuad> out;
        for (const auto& q : shell.recording().quads())
            if (q.color.r > 0.1f && q.color.r < 0.13f) out.push_back(q);
        return out;
    };
    const auto fresh = boxes(posted + 0.5);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_FLOAT_EQ(fresh[0].rect.y, 16);
    EXPECT_FLOAT_EQ(fresh[0].rect.h, 30);
    EXPECT_FLOAT_EQ(fresh[0].rect.x + fresh[0].rect.w / 2, 500);
    EXPECT_FLOAT_EQ(fresh[0].color.a, 0.92f);
    const auto fading = boxes(posted + 1.75);
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_FLOAT_EQ(fading[0].color.a, 0.92f * 0.5f);
    EXPECT_TRUE(boxes(posted + 2).empty());
    EXPECT_FALSE(NOTICE.slot());
    chrome::K_OVERRIDE.slot().reset();
    shell::set_active(nullptr);
}

TEST(Display, SnapAndDesktopTextScales) {
    const morvek_test::KeptDisplay kept_display;
    struct Case {
        float in, out;
    };
    for (Case c : {Case{0.9f, 1}, Case{1.1f, 1}, Case{1.2f, 1.2f}, Case{0.8f, 0.8f}, Case{1.9f, 2}, Case{2.3f, 2},
                   Case{2.4f, 2.4f}})
        EXPECT_EQ(snap(c.in), c.out) << c.in;
    DP = 0;
    TEXT_SIZE = 1.5f;
    EXPECT_EQ(text_size::text_for(0.7f, 100, 100), snap(0.7f * 1.5f));
    // 1.2 * 1.5 = 1.8 snaps to 2, then times 1.2 = 2.4 stays.
    EXPECT_FLOAT_EQ(text_size::spell_tip_text_for(1.2f, 1, 100, 100), 2.4f);
    TEXT_SIZE = 1;
    EXPECT_EQ(text_size::spell_tip_text_for(1.2f, 1, 100, 100), 1.2f);
}

}  // namespace
}  // namespace ui::display
