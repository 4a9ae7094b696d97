#include "formats/qm/data/effects.hpp"

#include <gtest/gtest.h>

namespace {

using qm::data::BattleEffect;

TEST(BattleEffect, Parse) {
    EXPECT_EQ(BattleEffect::parse("Kuski"), (BattleEffect{"Kuski", 0, 0, 0, 0, 0}));
    EXPECT_EQ(BattleEffect::parse(""), (BattleEffect{"", 0, 0, 0, 0, 0}));
    EXPECT_EQ(BattleEffect::parse("  Rays , -70, x, 0, -200, 5, 99"), (BattleEffect{"Rays", -70, 0, 0, -200, 5}));
    EXPECT_EQ(BattleEffect::parse("A,+1,2147483648,-2147483648,1.5,"), (BattleEffect{"A", 1, 0, INT32_MIN, 0, 0}));
    // A cp1251 no-break space is white space too.
    EXPECT_EQ(BattleEffect::parse("\u00A0Искры\u00A0, 5\u00A0"), (BattleEffect{"Искры", 5, 0, 0, 0, 0}));
}

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

TEST(BattleEffect, Pixel) {
    const BattleEffect kuski = qm::data::default_battle_effects()[0];
    EXPECT_EQ(kuski.name, "--KUSKI");
    EXPECT_EQ(kuski.pixel(rgba(0, 0, 0, 255)), rgba(0, 0, 0, 55 >> 3));
    BattleEffect clear = kuski;
    clear.alpha = -255;
    EXPECT_EQ(clear.pixel(rgba(0, 0, 0, 255)), rgba(0, 0, 0, 0));
    // A pixel brighter than 16 in any channel keeps at least alpha 8.
    EXPECT_EQ(clear.pixel(rgba(255, 255, 255, 255)), rgba(255, 185, 105, 1));
    const BattleEffect loud{"x", 100, -300, INT32_MAX, INT32_MIN, 0};
    EXPECT_EQ(loud.pixel(rgba(200, 20, 0, 255)), rgba(255, 0, 255, 1));
}

}  // namespace
