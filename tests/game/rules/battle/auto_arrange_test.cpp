// Automatic arrangement: the two worked arrangements and the special cases.
#include <gtest/gtest.h>

#include "game/rules/battle/battle_fixture.hpp"

namespace {

using namespace battle_fixture;
using qm::data::Stat;

std::vector<Slot> slots_of(const Battle& b, rules::battle::Team t) {
    std::vector<Slot> out;
    for (const auto& f : b.fighters)
        if (f.team == t) out.push_back(f.slot);
    return out;
}

// Fighters of one side, stats rewritten so that worth falls with the index
// and the anchor is the one given.
Battle side_of(std::shared_ptr<const rules::content::Content> c, uint32_t type, size_t n) {
    std::vector<Side> enemy(n, Side{type, {Row::Front, 0}});
    return make(c, {{SWORD, {Row::Front, 0}}}, enemy);
}

TEST(AutoArrange, EightMeleeOnThePyramid) {
    Battle b = side_of(content({true, 6}), SWORD, 8);
    // Worth falls with the fighter's place; the fourth is the sturdiest.
    for (size_t i = 1; i <= 8; ++i) {
        auto& f = b.fighters[i];
        f.stats[Stat::AttackBlow] = int32_t(40 - 3 * i);
        f.hp = 40;
    }
    b.fighters[4].stats[Stat::DefenceBlow] = 60;
    b.auto_arrange(1);
    // The anchor (fighter 4) takes Front 3; the others by worth take Front
    // 2, 4, 1, 5, 0, and the last two the reserve cells 3 and 2.
    const std::vector<Slot> want = {{Row::Front, 2}, {Row::Front, 4}, {Row::Front, 1},   {Row::Front, 3},
                                    {Row::Front, 5}, {Row::Front, 0}, {Row::Reserve, 3}, {Row::Reserve, 2}};
    EXPECT_EQ(slots_of(b, rules::battle::Team::Enemy), want);
}

TEST(AutoArrange, SixShootersOnFourColumns) {
    Battle b = side_of(content({false, 4}), ARCHER, 6);
    for (size_t i = 1; i <= 6; ++i) {
        auto& f = b.fighters[i];
        f.stats[Stat::AttackShot] = int32_t(30 - 2 * i);
        f.hp = 25;
    }
    b.fighters[3].stats[Stat::DefenceBlow] = 80;
    b.auto_arrange(1);
    // Anchor (fighter 3) Front 2; the next four by worth Back 2, 1, 3, 0;
    // the last to the front, its back row being full and no reserve.
    const std::vector<Slot> want = {{Row::Back, 2}, {Row::Back, 1}, {Row::Front, 2},
                                    {Row::Back, 3}, {Row::Back, 0}, {Row::Front, 1}};
    EXPECT_EQ(slots_of(b, rules::battle::Team::Enemy), want);
}

TEST(AutoArrange, MoreMembersThanCellsKeepTheirCells) {
    Battle b = side_of(content({false, 2}), SWORD, 6);
    for (size_t i = 1; i <= 6; ++i) b.fighters[i].stats[Stat::AttackBlow] = int32_t(40 - 3 * i);
    b.fighters[6].slot = {Row::Back, 5};
    b.auto_arrange(1);
    EXPECT_EQ(b.fighters[6].slot, (Slot{Row::Back, 5}));  // found no cell
}

}  // namespace
