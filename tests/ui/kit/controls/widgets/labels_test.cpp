#include "ui/kit/controls/widgets/labels.hpp"

#include <gtest/gtest.h>

#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace ui::widgets {
namespace {

class Labels : public ::testing::Test {
protected:
    void SetUp() override { morvek_test::load_fonts_quietly(); }
};

TEST_F(Labels, GrowWithTheTextScaleWhileTheyFit) {
    // Room for the label at 24 pixels (sizes 24 and 25 both draw at 24).
    const float avail = measure("OK", 24).width;
    EXPECT_EQ(grown_label_size("OK", 1000, 14, 2), 28.0f);
    EXPECT_EQ(grown_label_size("OK", avail, 14, 2), 25.0f);
    EXPECT_EQ(grown_label_size("OK", 1000, 14, 1), 14.0f);
    // fit_size gave less than preferred; growth starts from that.
    const float tight = measure("A longer label", 13).width;
    EXPECT_EQ(grown_label_size("A longer label", tight, 18, 1), fit_size("A longer label", tight, 18));
}

TEST_F(Labels, ButtonLabelsAreCentredOverTheirShadow) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    shell.begin_frame();
    button_label("Go", {100, 50, 200, 40}, {1, 0.98f, 0.94f, 1}, 1);
    shell.gpu().flush();
    const auto& q = shell.recording().quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, (shell::Color{0, 0, 0, 0.35f}));
    EXPECT_EQ(q[2].color, (shell::Color{1, 0.98f, 0.94f, 1}));
    // The shadow sits max(size / 22, 1) right and down of the label.
    EXPECT_FLOAT_EQ(q[0].rect.x - q[2].rect.x, 1.0f);
    const float size = widgets::label_size(40, 1);
    const float w = measure("Go", size).width;
    EXPECT_NEAR(q[2].rect.x - 100, (200 - w) / 2, 3);
    shell::set_active(nullptr);
}

TEST(LabelSize, FollowsTheHeightWithinItsBounds) {
    chrome::K_OVERRIDE.slot() = 1.0f;
    qm_font::with_mode(qm_font::FontMode::Modern, [] {
        EXPECT_EQ(widgets::label_size(10, 1), 12.0f);
        EXPECT_EQ(widgets::label_size(36, 1), 20.0f);
        EXPECT_EQ(widgets::label_size(200, 1), 22.0f);  // at most 22 k with k = 1
    });
    chrome::K_OVERRIDE.slot().reset();
}

}  // namespace
}  // namespace ui::widgets
