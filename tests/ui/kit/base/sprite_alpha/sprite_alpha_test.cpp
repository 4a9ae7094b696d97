#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"

#include <gtest/gtest.h>

namespace ui::sprite_alpha {
namespace {

qm::gfx::Image picture(uint32_t w, uint32_t h, std::initializer_list<std::pair<uint32_t, uint8_t>> alphas) {
    qm::gfx::Image p = qm::gfx::blank(w, h);
    for (const auto& [i, a] : alphas) p.rgba[i * 4 + 3] = a;
    return p;
}

TEST(SpriteAlpha, MaskBitsFollowTheHalfAlpha) {
    const auto m = mask_of(picture(3, 2, {{5, 255}}));  // only (2, 1)
    ASSERT_TRUE(m);
    EXPECT_EQ(m->stride, 1u);
    EXPECT_EQ(m->bits, (std::vector<uint8_t>{0, 0b100}));
    const auto half = mask_of(picture(2, 1, {{0, 127}, {1, 128}}));
    EXPECT_FALSE(half->bit(0, 0));
    EXPECT_TRUE(half->bit(1, 0));
    // The pick's position is floored and clamped into the mask.
    EXPECT_TRUE(half->opaque_at(7.5f, -3));
    EXPECT_FALSE(half->opaque_at(0.99f, 0));
    EXPECT_TRUE(mask_of(picture(0, 5, {})));  // no pixels, an empty mask
}

TEST(SpriteAlpha, RefusesDataThatDoesNotMatchTheSize) {
    MASKS.slot().clear();
    qm::gfx::Image longer = picture(2, 2, {});
    longer.rgba.resize(longer.rgba.size() + 4);
    qm::gfx::Image zero_wide = picture(1, 1, {});
    zero_wide.width = 0;
    for (const auto& p : {longer, zero_wide}) {
        EXPECT_FALSE(mask_of(p));
        register_alpha(9, p);
    }
    EXPECT_TRUE(MASKS.slot().empty());
}

TEST(SpriteAlpha, KeepsTheNewestSixtyFourAndMovesARegisteredOneToTheEnd) {
    MASKS.slot().clear();
    const auto p = picture(1, 1, {{0, 255}});
    for (shell::TextureId t = 1; t <= 65; ++t) register_alpha(t, p);
    EXPECT_EQ(MASKS.slot().size(), 64u);
    EXPECT_FALSE(lookup(key_of(1)));
    EXPECT_TRUE(lookup(key_of(2)));
    register_alpha(2, picture(1, 1, {}));
    EXPECT_EQ(MASKS.slot().size(), 64u);
    EXPECT_EQ(MASKS.slot().back().first, key_of(2));
    EXPECT_FALSE(lookup(key_of(2))->bit(0, 0));
    EXPECT_NE(key_of(1), key_of(2));
    EXPECT_EQ(key_of(7), key_of(7));
}

}  // namespace
}  // namespace ui::sprite_alpha
