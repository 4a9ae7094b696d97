// Automatic play: what each form records, and the step that always happens.
#include <gtest/gtest.h>

#include "rules/battle/battle_fixture.hpp"
#include "rules/battle/ai_fight.hpp"
#include "rules/recording/capture.hpp"

namespace {

using namespace battle_fixture;
namespace rec = rules::recording::actions;

struct AutoPlay : ::testing::Test {
    morvek_test::Capture capture;
    std::vector<size_t> kinds() const {
        std::vector<size_t> out;
        for (const auto& a : capture.actions())
            if (const auto* b = std::get_if<rec::Battle>(&a)) out.push_back(b->act.index());
        return out;
    }
    static Battle fight() {
        Battle b = make(content(), {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}},
                        {{GUARD, {Row::Front, 3}}, {COWARD, {Row::Front, 2}}});
        b.logging = false;
        return b;
    }
};

TEST_F(AutoPlay, UnrecordedPlayRecordsNothing) {
    Battle b = fight();
    EXPECT_NE(b.auto_play_to_end(), rules::battle::Outcome::Ongoing);
    EXPECT_TRUE(kinds().empty());
}

TEST_F(AutoPlay, QuickBattleIsOneCommandAfterTheBegin) {
    Battle b = fight();
    EXPECT_NE(b.hero_auto_play_to_end(), rules::battle::Outcome::Ongoing);
    const std::vector<size_t> want = {rec::BattleAct(rec::battle_act::Begin{}).index(),
                                      rec::BattleAct(rec::battle_act::HeroAutoPlayToEnd{}).index()};
    EXPECT_EQ(kinds(), want);
}

TEST_F(AutoPlay, StepOnUnbegunDoesNothingAndAHeroStepIsOneCommand) {
    Battle b = fight();
    EXPECT_FALSE(b.auto_step_by(false));
    EXPECT_TRUE(b.unbegun);
    b.start_play();
    capture.clear();
    while (b.running() && b.fighters[*b.active].team != rules::battle::Team::Player) b.skip();
    capture.clear();
    const auto r = b.hero_auto_step();
    ASSERT_TRUE(r);
    EXPECT_EQ(kinds(), std::vector<size_t>{rec::BattleAct(rec::battle_act::HeroAutoStep{}).index()});
}

TEST(AiFight, WorldArmiesFightOverTheRealBattle) {
    auto c = content();
    rules::battle::AiFightSide a{{rules::units::Unit::create(*c, SWORD, {Row::Front, 0})}, 0};
    rules::battle::AiFightSide b{{rules::units::Unit::create(*c, COWARD, {Row::Front, 0}),
                                  rules::units::Unit::create(*c, COWARD, {Row::Front, 1})},
                                 0};
    const auto before = rules::battle::patch_globals();
    const auto r = rules::battle::ai_fight(*c, a, b, 25);
    EXPECT_EQ(rules::battle::patch_globals(), before);
    ASSERT_EQ(r.hp[0].size(), 1u);
    ASSERT_EQ(r.hp[1].size(), 2u);
    EXPECT_GT(r.turns, 0);
    EXPECT_TRUE(r.hp[0][0] == 0 || (r.hp[1][0] == 0 && r.hp[1][1] == 0) || r.turns >= 25);
}

TEST(AiFight, ASidesWorthBonusReachesTheBattle) {
    // The foe's worth bonus (a building's or a standing army's) weighs its
    // fighters, and so what beating them is worth.
    auto c = content();
    const rules::battle::AiFightSide a{{rules::units::Unit::create(*c, SWORD, {Row::Front, 0})}, 0};
    rules::battle::AiFightSide b{{rules::units::Unit::create(*c, COWARD, {Row::Front, 0})}, 0};
    const auto plain = rules::battle::ai_fight(*c, a, b, 25);
    b.strength_bd = 400;
    const auto weighty = rules::battle::ai_fight(*c, a, b, 25);
    ASSERT_EQ(plain.hp[1][0], 0) << "the sword wins";
    ASSERT_EQ(weighty.hp[1][0], 0);
    ASSERT_EQ(plain.xp_awards[0].size(), 1u);
    ASSERT_EQ(weighty.xp_awards[0].size(), 1u);
    EXPECT_GT(weighty.xp_awards[0][0].second, plain.xp_awards[0][0].second);
}

}  // namespace
