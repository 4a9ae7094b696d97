// Battle effect and map effect frames and masked window pictures, from
// pictures in memory: their pixels, their cache entries and absences.
#include "ui/kit/draw/chrome/animations.hpp"

#include <gtest/gtest.h>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/art.hpp"

namespace ui::chrome {
namespace {

qm::gfx::Image pixels(std::vector<uint8_t> rgba) {
    qm::gfx::Image img = qm::gfx::blank(uint32_t(rgba.size() / 4), 1);
    img.rgba.assign(rgba.begin(), rgba.end());
    return img;
}

class Animations : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
    std::vector<uint8_t> texels(const Texture& t) { return shell.recording().texture(t.id)->rgba; }
};

TEST_F(Animations, BattleEffectsShiftEveryPixelAndStretchTheirAlpha) {
    pics->put("Graphics/Battle/Fire.ugs", pixels({10, 20, 30, 255, 0, 0, 0, 40}));
    const qm::data::BattleEffect fire{" Fire ", 5, -30, 0, 0, 0};
    ::testing::internal::CaptureStderr();
    auto frames = battle_effect_frames("fire", fire);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1u);
    // Alpha 255 becomes 31 and back 255; 40 becomes 5 and 5 x 255 / 31 = 41.
    EXPECT_EQ(texels(frames->front()), (std::vector<uint8_t>{15, 0, 30, 255, 5, 0, 0, 41}));
    EXPECT_EQ(battle_effect_frames("fire", fire), frames);
    EXPECT_EQ(pics->decodes, 1);
    // The path is trimmed; the log line names the effect as given.
    EXPECT_FALSE(battle_effect_frames("ice", {" Ice ", 0, 0, 0, 0, 0}));
    EXPECT_FALSE(battle_effect_frames("ice", {" Ice ", 0, 0, 0, 0, 0}));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Quelmarch art:  Ice : "), std::string::npos) << log;
    EXPECT_EQ(log.find("Quelmarch art:  Ice : "), log.rfind("Quelmarch art:  Ice : "));  // once
}

TEST_F(Animations, AdditiveEffectsBecomeColouredTransparency) {
    pics->put_frames("Graphics/Spells/Glow.ugs", {pixels({200, 100, 50, 0, 0, 0, 0, 0})});
    auto frames = effect_frames("Spells/Glow.ugs");
    ASSERT_TRUE(frames);
    EXPECT_EQ(texels(frames->front()), (std::vector<uint8_t>{255, 127, 63, 200, 0, 0, 0, 0}));
    CHROME.with_borrow([](const auto& c) { EXPECT_TRUE(c->effects.contains("Spells/Glow.ugs")); });
}

TEST_F(Animations, FramesTooLargeAreLeftOutAndNoneLeftIsMissing) {
    pics->put_frames("Graphics/Big.ugs", {qm::gfx::blank(65536, 1), qm::gfx::blank(1, 65536)});
    pics->put_frames("Graphics/Mixed.ugs", {qm::gfx::blank(65536, 1), qm::gfx::blank(2, 2)});
    EXPECT_FALSE(effect_frames("Big.ugs"));
    ASSERT_TRUE(effect_frames("Mixed.ugs"));
    EXPECT_EQ(effect_frames("Mixed.ugs")->size(), 1u);
    EXPECT_FALSE(effect("Big.ugs", {1, 1, 1, 1}, 0, 0, 10, 0));
}

TEST_F(Animations, MaskedPicturesTakeTheMasksBrightestChannel) {
    pics->put("Graphics/Windows/Card.lit", pixels({1, 2, 3, 9, 4, 5, 6, 9}));
    pics->put("Graphics/Windows/Card-Alpha.lit", pixels({10, 200, 30, 0, 0, 0, 7, 0}));
    pics->put("Graphics/Windows/Small-Alpha.lit", pixels({1, 1, 1, 1}));
    auto t = win_masked("card", "Card", "Card-Alpha");
    ASSERT_TRUE(t);
    EXPECT_EQ(texels(*t), (std::vector<uint8_t>{1, 2, 3, 200, 4, 5, 6, 7}));
    EXPECT_EQ(win_masked("card", "Card", "Card-Alpha"), t);
    EXPECT_FALSE(win_masked("small", "Card", "Small-Alpha"));
    const int decodes = pics->decodes;
    EXPECT_FALSE(win_masked("small", "Card", "Small-Alpha"));
    EXPECT_EQ(pics->decodes, decodes);  // remembered as missing
    EXPECT_FALSE(win_masked("none", "Card", "Nothing"));
}

TEST(AnimationsWithoutInstall, NothingWithoutARecord) {
    CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    EXPECT_FALSE(effect_frames("Battle/Fire.ugs"));
    EXPECT_FALSE(battle_effect_frames("k", {}));
    EXPECT_FALSE(win_masked("k", "a", "b"));
}

}  // namespace
}  // namespace ui::chrome
