// Surfaces and paper panels as the quads they record, with window art from
// memory and without any.
#include "ui/kit/draw/chrome/surfaces.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::chrome {
namespace {

class Surfaces : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override {
        open();
        K_OVERRIDE.slot() = 1.0f;
        NOISE.slot().reset();
    }
    void TearDown() override {
        K_OVERRIDE.slot().reset();
        NOISE.slot().reset();
        close();
    }
    const std::vector<shell::RecordedQuad>& quads() {
        shell.gpu().flush();
        return shell.recording().quads();
    }
    void paper(uint32_t w, uint32_t h) { pics->put("Graphics/Windows/Win-paper.lit", qm::gfx::blank(w, h)); }
};

TEST_F(Surfaces, WithoutArtEverySurfaceIsTintedNoise) {
    CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    surface_alpha({0, 0, 300, 10}, 0, 0.5f);
    const auto& q = quads();
    ASSERT_EQ(q.size(), 2u);  // 256-pixel noise tiles
    EXPECT_EQ(q[0].texture, NOISE.slot()->id);
    EXPECT_EQ(q[0].color, (shell::Color{0.125f, 0.275f, 0.225f, 0.5f}));
    EXPECT_EQ(q[1].rect, (shell::Rect{256, 0, 44, 10}));
    EXPECT_EQ(q[1].source, (shell::Rect{0, 0, 22, 5}));
}

TEST_F(Surfaces, PaperTilesAtMost1Point4AndRedAtK) {
    K_OVERRIDE.slot() = 2.0f;
    paper(10, 10);
    pics->put("Graphics/Windows/Win-red.lit", qm::gfx::blank(10, 10));
    surface_alpha({0, 0, 14, 14}, 2, 1);
    surface_alpha({0, 0, 20, 20}, 1, 1);
    const auto& q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].rect, (shell::Rect{0, 0, 14, 14}));
    EXPECT_EQ(q[1].rect, (shell::Rect{0, 0, 20, 20}));
    EXPECT_NE(q[0].texture, q[1].texture);
    EXPECT_NE(q[0].texture, NOISE.slot() ? NOISE.slot()->id : 0);
}

TEST_F(Surfaces, PaperPanelMirrorsNeighbouringTiles) {
    paper(10, 8);
    paper_panel({0, 0, 25, 12});
    const auto& q = quads();
    ASSERT_EQ(q.size(), 6u);
    // Row 0: plain, mirrored left-right, plain (cut to 5).
    EXPECT_EQ(q[0].source, (shell::Rect{0, 0, 10, 8}));
    EXPECT_EQ(q[1].source, (shell::Rect{10, 0, -10, 8}));
    EXPECT_EQ(q[2].source, (shell::Rect{0, 0, 5, 8}));
    EXPECT_EQ(q[2].rect, (shell::Rect{20, 0, 5, 8}));
    // Row 1 (4 high) is mirrored top-bottom from the texture's bottom.
    EXPECT_EQ(q[3].source, (shell::Rect{0, 8, 10, -4}));
    EXPECT_EQ(q[4].source, (shell::Rect{10, 8, -10, -4}));

    shell.recording().clear_records();
    paper_panel({0, 0, 4, 3});  // narrower than one tile: one cut tile, unmirrored
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0].source, (shell::Rect{0, 0, 4, 3}));
}

TEST_F(Surfaces, OffsetPaperStartsAtItsPhase) {
    paper(40, 20);
    paper_minus({0, 0, 50, 10}, 10, 10, 10, -10, 0);
    const auto& q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].source, (shell::Rect{30, 0, 10, 10}));  // 10 texels before the right edge
    EXPECT_EQ(q[0].rect, (shell::Rect{0, 0, 10, 10}));
    EXPECT_EQ(q[1].source, (shell::Rect{0, 0, 40, 10}));
}

TEST_F(Surfaces, BuiltTexturesAreCachedAndMissingWithoutTheirPicture) {
    EXPECT_FALSE(paper_texture(false));
    EXPECT_FALSE(strip_texture(0));
    paper(300, 60);  // remembered missing for this install until the next one
    EXPECT_FALSE(paper_texture(false));
    set_install("/memory");
    auto light = paper_texture(false), brown = paper_texture(true);
    ASSERT_TRUE(light && brown);
    EXPECT_NE(light->id, brown->id);
    EXPECT_EQ(paper_texture(false), light);
    auto strip = strip_texture(2);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->w, 94u);
    EXPECT_EQ(decltype(pics->decodes)(1), pics->decodes);  // one decode serves them all
    EXPECT_FALSE(strip_texture(3));

    pics->put("Graphics/Windows/SteelLine.lit", qm::gfx::blank(5, 2));
    auto steel = steel_line_transposed();
    ASSERT_TRUE(steel);
    EXPECT_EQ(shell.recording().texture(steel->id)->size, (shell::Size{2, 5}));
}

TEST_F(Surfaces, PapersWithoutPixelsAreMissingTextures) {
    pics->put("Graphics/Windows/Win-paper.lit", qm::gfx::Image{});
    set_install("/memory");
    EXPECT_FALSE(paper_texture(false));
    EXPECT_FALSE(strip_texture(1));
    EXPECT_FALSE(brown_box_texture());
    surface_alpha({0, 0, 10, 10}, 2, 1);
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0].texture, NOISE.slot()->id);
}

}  // namespace
}  // namespace ui::chrome

namespace ui::chrome {
namespace {

std::vector<shell::RecordedQuad> drawn(shell::HeadlessShell& shell, const std::function<void()>& draw) {
    shell.recording().clear_records();
    draw();
    shell.gpu().flush();
    return shell.recording().quads();
}

TEST(Drawing, TilesStopHalfAPixelShortAndThreeSlicesKeepTheirCaps) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    const Texture t{0, 10, 4};
    // 10 x 4 at scale 2: 20 x 8 tiles; a last sliver under half a pixel is left out.
    auto q = drawn(shell, [&] { tile(t, {0, 0, 40.4f, 12}, {1, 1, 1, 1}, 2); });
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[3].rect, (shell::Rect{20, 8, 20, 4}));
    EXPECT_EQ(q[3].source, (shell::Rect{0, 0, 10, 2}));
    EXPECT_TRUE(drawn(shell, [&] { tile(t, {0, 0, 40, 12}, {1, 1, 1, 1}, 0.05f); }).empty());  // under a pixel
    // Height 8 doubles the texels; caps of 3 texels are 6 wide.
    q = drawn(shell, [&] { three_slice(t, {5, 0, 50, 8}, {1, 1, 1, 1}, 3); });
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].rect, (shell::Rect{5, 0, 6, 8}));
    EXPECT_EQ(q[0].source, (shell::Rect{0, 0, 3, 4}));
    EXPECT_EQ(q[1].rect, (shell::Rect{11, 0, 38, 8}));
    EXPECT_EQ(q[1].source, (shell::Rect{3, 0, 4, 4}));
    EXPECT_EQ(q[2].rect, (shell::Rect{49, 0, 6, 8}));
    EXPECT_EQ(q[2].source, (shell::Rect{7, 0, 3, 4}));
    // Narrower than both caps: each takes half.
    q = drawn(shell, [&] { three_slice(t, {0, 0, 8, 8}, {1, 1, 1, 1}, 3); });
    EXPECT_EQ(q[0].rect.w, 4);
    EXPECT_EQ(q[1].rect.w, 0);
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::chrome
