// What one fighter can do to another from a cell.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"

namespace {

using namespace battle_fixture;
using rules::battle::OptionKind;
using qm::data::Stat;

TEST(BattleOptions, DeadAndReserveTargetsGiveNone) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Reserve, 2}}});
    EXPECT_EQ(b.option_at(0, Row::Front, 2, 1), OptionKind::Melee);
    EXPECT_EQ(b.option_at(0, Row::Front, 2, 2), OptionKind::None);
    b.fighters[1].standing = true;
    EXPECT_EQ(b.option_at(0, Row::Front, 2, 1), OptionKind::None);
    b.fighters[1].standing = false;
    b.fighters[0].hp = 0;
    EXPECT_EQ(b.option_at(0, Row::Front, 2, 1), OptionKind::None);
}

TEST(BattleOptions, MageCursesOrStrikes) {
    Battle b = make(content(), {{WIZARD, {Row::Back, 2}}}, {{SWORD, {Row::Front, 2}}});
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 1), OptionKind::Curse);
    b.fighters[1].buff.defence = -1;
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 1), OptionKind::MagicStrike);
    // From the front only while the three facing columns are open.
    EXPECT_EQ(b.option_at(0, Row::Front, 2, 1), OptionKind::None);
    EXPECT_EQ(b.option_at(0, Row::Front, 4, 1), OptionKind::MagicStrike);
    EXPECT_EQ(b.option_at(0, Row::Front, 0, 1), OptionKind::None);  // column 0 never has an open front
}

TEST(BattleOptions, LongStrikeOnTheNearestToEachSide) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}},
                    {{SWORD, {Row::Front, 0}}, {SWORD, {Row::Front, 4}}, {SWORD, {Row::Front, 5}}});
    EXPECT_EQ(b.all_options(0),
              (std::vector<std::pair<size_t, OptionKind>>{{1, OptionKind::LongStrike}, {2, OptionKind::LongStrike}}));
    EXPECT_EQ(b.targets(0), (std::vector<size_t>{1, 2}));
    const auto [right, left] = b.long_strike_targets(rules::battle::Team::Enemy, 2);
    EXPECT_EQ(right, 2u);
    EXPECT_EQ(left, 1u);
}

TEST(BattleOptions, ShotsFromTheFront) {
    Battle b = make(content(), {{ARCHER, {Row::Front, 0}}}, {{SWORD, {Row::Front, 0}}, {SWORD, {Row::Front, 4}}});
    // At column 0 only the adjacent enemy can be shot.
    EXPECT_EQ(b.option_at(0, Row::Front, 0, 1), OptionKind::Shot);
    EXPECT_EQ(b.option_at(0, Row::Front, 0, 2), OptionKind::None);
    EXPECT_EQ(b.option_at(0, Row::Back, 0, 2), OptionKind::Shot);
}

TEST(BattleOptions, HelpReachesItsOwnRowKind) {
    Battle b = make(content(), {{HEALER, {Row::Reserve, 2}}, {SWORD, {Row::Reserve, 3}}, {SWORD, {Row::Back, 2}}},
                    {{SWORD, {Row::Front, 2}}});
    EXPECT_EQ(b.option_at(0, Row::Reserve, 2, 1), OptionKind::Bless);
    EXPECT_EQ(b.option_at(0, Row::Reserve, 2, 2), OptionKind::None);
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 1), OptionKind::None);
    b.fighters[2].hp = 10;
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 2), OptionKind::Heal);
    // A blessed ally at full health: only a reserve caster blesses it again.
    b.fighters[1].blessed = true;
    EXPECT_EQ(b.option_at(0, Row::Reserve, 2, 1), OptionKind::Bless);
    b.fighters[2].hp = b.fighters[2].max_hp();
    b.fighters[2].blessed = true;
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 2), OptionKind::None);
    // Its own hurt body.
    b.fighters[0].hp = 5;
    EXPECT_EQ(b.options(0, 0), (std::vector<OptionKind>{OptionKind::Heal}));
    // A no-heal mark bars healing outside the reserve.
    b.fighters[2].hp = 10;
    b.fighters[2].blessed = false;
    b.no_heal[0][2] = true;
    EXPECT_TRUE(b.crippled(2));
    EXPECT_EQ(b.option_at(0, Row::Back, 2, 2), OptionKind::None);
}

TEST(BattleOptions, HealAmountBySchoolAndBody) {
    Battle b =
        make(content(),
             {{HEALER, {Row::Back, 1}}, {NECRO, {Row::Back, 2}}, {WIZARD, {Row::Back, 3}}, {SWORD, {Row::Front, 2}}},
             {{SWORD, {Row::Front, 2}}});
    EXPECT_EQ(b.heal_amount(0, 3, 21), 21);
    EXPECT_EQ(b.heal_amount(0, 1, 21), 0);
    EXPECT_EQ(b.heal_amount(1, 1, 21), 21);
    EXPECT_EQ(b.heal_amount(1, 3, 21), 0);
    EXPECT_EQ(b.heal_amount(2, 1, 21), 10);
}

}  // namespace
