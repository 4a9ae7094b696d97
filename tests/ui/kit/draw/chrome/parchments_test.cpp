// Parchments and dividers as the quads they record, with window art from
// memory and without it.
#include "ui/kit/draw/chrome/parchments.hpp"

#include <gtest/gtest.h>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/scale.hpp"

namespace ui::chrome {
namespace {

class Parchments : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override {
        open();
        K_OVERRIDE.slot() = 1.0f;
    }
    void TearDown() override {
        K_OVERRIDE.slot().reset();
        close();
    }
    std::vector<shell::RecordedQuad> drawn(const std::function<void()>& draw) {
        shell.gpu().flush();
        shell.recording().clear_records();
        draw();
        shell.gpu().flush();
        return shell.recording().quads();
    }
    static std::vector<shell::RecordedQuad> coloured(const std::vector<shell::RecordedQuad>& q, shell::Color c) {
        std::vector<shell::RecordedQuad> out;
        for (const auto& x : q)
            if (x.color == c) out.push_back(x);
        return out;
    }
};

TEST_F(Parchments, BattleParchmentStripsStayWithinAFifthOfTheWidth) {
    pics->put("Graphics/Windows/Big_Frame_2.lit", qm::gfx::blank(40, 30));
    const auto q = drawn([] { parchment({0, 0, 100, 50}, true); });
    const auto strips = coloured(q, {1, 0.78f, 0.05f, 0.576f});
    ASSERT_EQ(strips.size(), 4u);  // two pieces down each side
    EXPECT_EQ(strips[0].rect, (shell::Rect{0, 0, 22, 30}));
    EXPECT_EQ(strips[0].source, (shell::Rect{22, 0, -22, 30}));  // mirrored
    EXPECT_EQ(strips[1].rect, (shell::Rect{78, 0, 22, 30}));
    EXPECT_EQ(strips[1].source, (shell::Rect{0, 0, 22, 30}));
    EXPECT_EQ(strips[2].rect, (shell::Rect{0, 30, 22, 20}));
    const auto border = coloured(q, {0.25f, 0.12f, 0.02f, 0.4f});
    ASSERT_EQ(border.size(), 4u);
    EXPECT_FLOAT_EQ(border[0].rect.h, 3.724f);
    EXPECT_EQ(coloured(q, {0.75f, 0.6f, 0.3f, 1}).size(), 4u);
    // Without strips only the paper, the border and the outline.
    EXPECT_TRUE(coloured(drawn([] { parchment({0, 0, 100, 50}, false); }), {1, 0.78f, 0.05f, 0.576f}).empty());
}

TEST_F(Parchments, QuestListDarkensItsEdgesTwice) {
    pics->put("Graphics/Windows/Win-paper.lit", qm::gfx::blank(64, 64));
    const shell::Color grey{48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};
    const auto frames = coloured(drawn([] { quest_list_parchment({0, 0, 100, 6}); }), grey);
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[0].rect, (shell::Rect{0, 0, 100, 2}));
    EXPECT_EQ(frames[4].rect, (shell::Rect{0, 0, 100, 3}));  // 4k capped at half the height
}

TEST_F(Parchments, ArmyDividerCarvesEndsAsTallAsTheBand) {
    pics->put("Graphics/Windows/Win-paper.lit", qm::gfx::blank(64, 256));
    pics->put("Graphics/Windows/Corner-Left.lit", qm::gfx::blank(60, 23));
    pics->put("Graphics/Windows/Corner-Right.lit", qm::gfx::blank(60, 23));
    const auto q = drawn([] { army_divider_fill({10, 0, 200, 20}); });
    ASSERT_GE(q.size(), 3u);
    // The paper's lower part from row 200, stretched to the band.
    EXPECT_EQ(q[0].rect, (shell::Rect{10, 0, 64, 20}));
    EXPECT_EQ(q[0].source, (shell::Rect{0, 200, 64, 20}));
    const auto& left = q[q.size() - 2];
    const auto& right = q.back();
    EXPECT_EQ(left.rect, (shell::Rect{10, 0, 9, 20}));
    EXPECT_EQ(left.source, (shell::Rect{51, 0, 9, 20}));  // its rightmost columns
    EXPECT_EQ(right.rect, (shell::Rect{201, 0, 9, 20}));
    EXPECT_EQ(right.source, (shell::Rect{0, 0, 9, 20}));
}

TEST_F(Parchments, DividerWithoutItsPictureIsADarkBandWithTwoLines) {
    const auto q = drawn([] { divider({0, 10, 50, 8}); });
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].color, (shell::Color{0.06f, 0.04f, 0.03f, 0.75f}));
    EXPECT_EQ(q[1].rect, (shell::Rect{0, 12, 50, 1}));
    EXPECT_EQ(q[2].rect, (shell::Rect{0, 16, 50, 1}));
    pics->put("Graphics/Windows/HintFrame.lit", qm::gfx::blank(100, 8));
    set_install("/memory");  // the absence was remembered until now
    const auto slices = drawn([] { divider({0, 10, 50, 8}); });
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_NE(slices[0].texture, 0u);
    EXPECT_EQ(slices[0].rect, (shell::Rect{0, 10, 25, 8}));  // a cap of 40 texels, at most half the width
}

TEST_F(Parchments, UnitParchmentFramesAndOutlines) {
    pics->put("Graphics/Windows/UnitFrame.lit", qm::gfx::blank(10, 10));
    const auto q = drawn([] { unit_parchment_framed({0, 0, 40, 40}, {5, 5, 30, 30}); });
    const auto frame = coloured(q, {1, 1, 1, 0.8f});
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].rect, (shell::Rect{5, 5, 30, 30}));
    EXPECT_EQ(coloured(q, {0.75f, 0.6f, 0.3f, 1}).size(), 4u);
}

}  // namespace
}  // namespace ui::chrome
