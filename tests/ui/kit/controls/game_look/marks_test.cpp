// Unit marks and portrait treatments: wound shares, the experience strip's
// offsets, the row emblems' drawn fallbacks and the locked portrait's pixels.
#include "ui/kit/controls/game_look/marks.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/transform.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"

namespace ui::game_look {
namespace {

using shell::Rect;

class Marks : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override {
        open();
        chrome::K_OVERRIDE.slot() = 1.0f;
        shell.begin_frame();
    }
    void TearDown() override {
        chrome::K_OVERRIDE.slot().reset();
        close();
    }
    std::vector<shell::RecordedQuad> quads() {
        shell.recording().flush();
        return shell.recording().quads();
    }
};

TEST_F(Marks, WoundsFillTheLostShareFromTheBottom) {
    EXPECT_FLOAT_EQ(wound_share(30, 40) * 141, 35.25f);
    wounds({10, 20, 92, 141}, 30, 40);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rect, (Rect{10, 20 + 141 - 35.25f, 92, 35.25f}));
    struct Case {
        float hp, max, share;
    };
    for (Case c : {Case{0, 40, 1}, Case{-5, 40, 1}, Case{40, 40, 0}, Case{50, 40, 0}, Case{10, 0, 0}, Case{10, -3, 0}})
        EXPECT_FLOAT_EQ(wound_share(c.hp, c.max), c.share) << c.hp << "/" << c.max;
    shell.recording().clear_records();
    wounds({10, 20, 92, 141}, 40, 40);
    EXPECT_TRUE(quads().empty());
}

TEST(XpOffset, TheStripStopsAtItsLastFullFrame) {
    EXPECT_FLOAT_EQ(xp_offset(1000, 512), 420);
    EXPECT_FLOAT_EQ(xp_offset(100, 512), 100);
    EXPECT_FLOAT_EQ(xp_offset(-5, 512), 0);
    EXPECT_FLOAT_EQ(xp_offset(300, 92), 0);  // one frame only
    EXPECT_FLOAT_EQ(xp_offset(300, 50), 0);
}

TEST_F(Marks, RowEmblemsAreDrawnWhenTheirPicturesAreMissing) {
    // Swords: four lines and two pommels, for the front row and any unknown kind.
    for (uint8_t row : {uint8_t(0), uint8_t(7), uint8_t(255)}) {
        shell.recording().clear_records();
        cell_icon(row, {0, 0, 50, 50});
        shell.recording().flush();
        EXPECT_EQ(shell.recording().meshes().size(), 6u) << int(row);
    }
    shell.recording().clear_records();
    cell_icon(2, {0, 0, 50, 50});  // the tent: three triangles, three lines
    shell.recording().flush();
    EXPECT_EQ(shell.recording().meshes().size(), 6u);
    // With the picture it is drawn instead.
    pics->put("Graphics/Windows/wb2.lit", qm::gfx::blank(4, 4));
    shell.recording().clear_records();
    cell_icon(1, {0, 0, 50, 50});
    shell.recording().flush();
    EXPECT_TRUE(shell.recording().meshes().empty());
    EXPECT_EQ(quads().size(), 1u);
}

TEST_F(Marks, MissingVeilAndShadowFallBack) {
    unit_shadow({10, 10, 92, 141});
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rect, (Rect{14, 14, 92, 141}));
    shell.recording().clear_records();
    EXPECT_FALSE(xp_glow({0, 0, 92, 92}, 0));
    EXPECT_FALSE(xp_veil({0, 0, 92, 92}, 0));
    EXPECT_TRUE(quads().empty());
}

TEST_F(Marks, EveryDrawingHasAFallbackWithoutItsPicture) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        size_t quads, meshes;
    };
    qm::data::SpellDef nameless;
    const Case cases[] = {
        {"trait shield", [] { trait_icon("Trait-Brave", 0, 0, 40); }, 1, 1},
        {"badge circles",
         [] {
             badge("Sign-Upgrade", {1, 0, 0, 1}, 50, 50, 30);
         },
         0, 2},
        {"death cross",
         [] {
             death_veil({0, 0, 92, 141});
         },
         1, 2},
        {"empty slot with its drop hint",
         [] {
             empty_cell({0, 0, 60, 60}, 0, true);
         },
         5, 1 + 1 + 1 + 6},
        {"empty slot without",
         [] {
             empty_cell({0, 0, 60, 60}, 0, false);
         },
         5, 6},
        {"spell letter on paper",
         [&] {
             spell_badges::spell_icon(nameless, {0, 0, 40, 40});
         },
         0, 0},
    };
    for (const Case& c : cases) {
        shell.recording().clear_records();
        c.draw();
        shell.recording().flush();
        if (c.quads) {
            EXPECT_EQ(shell.recording().quads().size(), c.quads) << c.name;
        }
        EXPECT_EQ(shell.recording().meshes().size(), c.meshes) << c.name;
        EXPECT_FALSE(shell.recording().quads().empty() && shell.recording().meshes().empty()) << c.name;
    }
}

qm::gfx::Image filled_image(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) std::copy(px.begin(), px.end(), img.rgba.begin() + long(i));
    return img;
}
std::array<uint8_t, 4> pixel_at(const qm::gfx::Image& img, uint32_t x, uint32_t y) {
    const size_t i = (size_t(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

TEST(LockPortrait, DarkRedToYellowWithShadedEdgesAndTheAlphaKept) {
    qm::gfx::Image img = filled_image(92, 92, {255, 255, 255, 77});
    lock_portrait(img);
    // L = 255 x 1600 / 1024 = 398: inside (255, 222, 142); at the edge 96 less.
    EXPECT_EQ(pixel_at(img, 46, 46), (std::array<uint8_t, 4>{255, 222, 142, 77}));
    EXPECT_EQ(pixel_at(img, 0, 46), (std::array<uint8_t, 4>{159, 126, 46, 77}));
    qm::gfx::Image grey = filled_image(10, 10, {100, 100, 100, 3});
    lock_portrait(grey);
    EXPECT_EQ(pixel_at(grey, 0, 0), (std::array<uint8_t, 4>{12, 0, 0, 3}));
    qm::gfx::Image none;
    lock_portrait(none);  // nothing read or written
}

TEST(HeroPortrait, EveryPixelOfATenByTenImageIsDarkenedAndOpaque) {
    qm::gfx::Image img = filled_image(10, 10, {255, 255, 255, 10});
    chrome::hero_portrait(img, 0);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x) {
            const auto p = pixel_at(img, x, y);
            EXPECT_LE(p[0], (255 - 56) * 1100 / 1024) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
}

}  // namespace
}  // namespace ui::game_look
