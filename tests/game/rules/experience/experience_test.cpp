#include "game/rules/experience/experience.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "support/digest.hpp"

namespace rules::experience {
namespace {

using qm::data::Bonus;
using units::Stats;

// Values in table order: H A D R RD M I N PL PD PE RG V.
Stats stats(std::array<int32_t, 13> v, std::vector<Bonus> abilities = {}, uint8_t school = units::SCHOOL_NONE,
            uint8_t direction = units::DIRECTION_NONE) {
    Stats s;
    s.values = v;
    s.abilities = std::move(abilities);
    s.school = school;
    s.direction = direction;
    return s;
}

TEST(Strength, WorkedValues) {
    EXPECT_EQ(strength(stats({70, 24, 10, 0, 8, 0, 8, 1, 10, 10, 10, 0, 0}), 0, 10), 114);
    EXPECT_EQ(strength(stats({42, 0, 2, 0, 4, 26, 22, 2, 10, 10, 30, 0, 0}, {}, 1, 1), 0, 10), 234);
}

TEST(Strength, EdgeRules) {
    std::array<int32_t, 13> knight = {70, 24, 10, 0, 8, 0, 8, 1, 10, 10, 10, 0, 0};
    EXPECT_EQ(strength(stats({0, 24, 10, 0, 8, 0, 8, 1, 0, 0, 0, 0, 0}), 0, 10), 0);
    EXPECT_EQ(strength(stats({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, 10), 1);

    std::array<int32_t, 13> archer = {30, 0, 2, 14, 4, 0, 12, 1, 0, 0, 0, 0, 0};
    int32_t far = strength(stats(archer), 0, 100);
    EXPECT_EQ(strength(stats(archer), 0, 14), far / 3);
    // Artillery keeps its full strength past the range (with its +18).
    EXPECT_GT(strength(stats(archer, {Bonus::Artillery}), 0, 14), far);

    // Invulnerable replaces the life part, dropping the spear's factor.
    EXPECT_EQ(strength(stats(knight, {Bonus::SpearDefense, Bonus::Unvulnerabe}), 0, 100),
              strength(stats(knight, {Bonus::Unvulnerabe}), 0, 100));
    EXPECT_NE(strength(stats(knight, {Bonus::SpearDefense}), 0, 100),
              strength(stats(knight, {Bonus::Evasive}), 0, 100));
    // Ghost adds 150 at the end on top of the invulnerable life part.
    int32_t inv = strength(stats(knight, {Bonus::Unvulnerabe}), 0, 100);
    int32_t ghost = strength(stats(knight, {Bonus::Ghost}), 0, 100);
    EXPECT_EQ(ghost - inv, 150);

    // Equal melee and ranged attack above magic value 1.4 × ranged (as melee 28).
    std::array<int32_t, 13> both = {50, 20, 5, 20, 5, 0, 10, 1, 0, 0, 0, 0, 0};
    std::array<int32_t, 13> ranged = {50, 28, 5, 0, 5, 0, 10, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(strength(stats(both), 0, 100), strength(stats(ranged), 0, 100));

    // A mage without actions keeps the power of its attack.
    std::array<int32_t, 13> idle = {40, 10, 2, 0, 2, 30, 10, 0, 0, 0, 0, 0, 0};
    std::array<int32_t, 13> weaker = {40, 10, 2, 0, 2, 11, 10, 0, 0, 0, 0, 0, 0};
    std::vector<Bonus> ab = {Bonus::ArmorIgnore, Bonus::HorseAtack};
    EXPECT_EQ(strength(stats(idle, ab, 1, 1), 0, 100), strength(stats(weaker, ab, 1, 1), 0, 100));
    EXPECT_GT(strength(stats(idle, ab, 1, 1), 0, 100), strength(stats(idle, {Bonus::HorseAtack}, 1, 1), 0, 100));

    // Huge values saturate instead of wrapping.
    std::array<int32_t, 13> huge = {INT32_MAX, INT32_MAX, 100, 0, 100, 0, 1000, 100, 0, 0, 0, 0, 0};
    EXPECT_EQ(strength(stats(huge), 0, 100), INT32_MAX);
}

TEST(Strength, TacticalMapsNonPositive) {
    EXPECT_EQ(cost_of(0, 500), 1u);
    EXPECT_EQ(cost_of(100, 114), 114u);
    EXPECT_EQ(cost_of(-4, 100), 5u);
    EXPECT_EQ(cost_of(50, 3), 1u);
    EXPECT_EQ(cost_of(50, 5), 2u);
}

TEST(Strength, Roles) {
    EXPECT_EQ(role_with(stats({10, 30, 0, 30, 0, 30, 0, 0, 0, 0, 0, 0, 0}), true), 0);
    EXPECT_EQ(role_with(stats({10, 0, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0}), true), 2);
    EXPECT_EQ(role_with(stats({10, 5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true), 1);
    // Abilities raise the power past the ranged attack.
    EXPECT_EQ(role_with(stats({10, 5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {Bonus::GodStrike}), true), 0);
    EXPECT_EQ(role_with(stats({10, 5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {Bonus::GodStrike}), false), 1);
}

TEST(Strength, Sides) {
    SideEntry front{100, 10, 10, 0, 0}, back{60, 5, 10, 1, 1};
    std::vector<SideEntry> side = {front, back};
    EXPECT_EQ(side_strength(side), 160);
    side[0].value = 20;
    EXPECT_EQ(side_strength(side), 48);
    EXPECT_EQ(side_strength(std::vector<SideEntry>{{90, 9, 9, 1, 1}}), 7);
    EXPECT_EQ(side_strength(std::vector<SideEntry>{{90, 0, 9, 0, 0}, {50, -1, 9, 1, 1}}), 0);
    EXPECT_EQ(side_strength(std::vector<SideEntry>{}), 0);
    // A lone melee fighter counts whole; the reserve row adds in full.
    EXPECT_EQ(side_strength(std::vector<SideEntry>{{90, 9, 9, 0, 0}}), 90);
    EXPECT_EQ(side_strength(std::vector<SideEntry>{{90, 9, 9, 0, 0}, {40, 1, 0, 2, 0}}), 130);
}

}  // namespace
// Strength goes through the maths library's exp: a library that rounds it
// differently prices units and judges fights otherwise.
TEST(Strength, GoldenThroughExp) {
    ::test::Digest defence, ranged_defence;
    for (int32_t e = -60; e <= 600; ++e) defence.add(std::bit_cast<uint64_t>(std::exp(static_cast<double>(e) / 21.5)));
    for (int32_t h : {1, 7, 70, 333})
        for (int32_t rg = 0; rg <= 60; rg += 3)
            for (int32_t w = -60; w <= 400; ++w) {
                double c = static_cast<double>(h) * static_cast<double>(rg) / 100.0;
                ranged_defence.add(std::bit_cast<uint64_t>(std::exp((c + static_cast<double>(w)) / 30.3)));
            }
    EXPECT_EQ(defence.h, 0xf6f0c82d285bbe46ull) << std::hex << defence.h;
    EXPECT_EQ(ranged_defence.h, 0x0840fd4732f898caull) << std::hex << ranged_defence.h;

    ::test::Digest grid;
    for (int32_t h : {1, 42, 70, 250})
        for (int32_t d = 0; d <= 60; d += 4)
            for (int32_t rd = 0; rd <= 60; rd += 4)
                for (int32_t rg = 0; rg <= 40; rg += 20)
                    for (int32_t shot : {0, 30}) {
                        Stats s = stats({h, 24, d, shot, rd, 0, 8, 1, 10, 10, 10, rg, 0});
                        grid.add(static_cast<uint32_t>(strength(s, 0, 10)));
                        grid.add(static_cast<uint32_t>(strength(s, 7, 100)));
                    }
    EXPECT_EQ(grid.h, 0x77576e7eacd91bcaull) << std::hex << grid.h;

    struct Case {
        std::array<int32_t, 13> values;
        int32_t defence_bonus, threshold, want;
    };
    const Case cases[] = {
        {{70, 24, 10, 0, 8, 0, 8, 1, 10, 10, 10, 0, 0}, 0, 10, 114},
        {{70, 24, 60, 0, 60, 0, 8, 1, 10, 10, 10, 0, 0}, 0, 10, 695},
        {{250, 40, 30, 0, 25, 0, 12, 2, 20, 20, 20, 30, 10}, 3, 10, 13916},
        {{35, 6, 4, 28, 6, 0, 15, 1, 0, 0, 0, 0, 0}, 0, 100, 83},
        {{35, 6, 4, 28, 6, 0, 15, 1, 0, 0, 0, 0, 0}, 0, 10, 27},
        {{42, 0, 2, 0, 4, 26, 22, 2, 10, 10, 30, 0, 0}, 0, 10, 180},
        {{999, 99, 99, 99, 99, 99, 99, 9, 99, 99, 99, 99, 99}, 50, 1000, 2147483647},
    };
    for (const Case& k : cases)
        EXPECT_EQ(strength(stats(k.values), k.defence_bonus, k.threshold), k.want) << k.values[0] << " " << k.values[2];
}

}  // namespace rules::experience
