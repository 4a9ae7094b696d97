// The turn loop, the end of a battle, moves and the recording of commands.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/capture.hpp"

namespace {

using namespace battle_fixture;
using rules::battle::EndReason;
using rules::battle::MoveResult;
using rules::battle::OptionKind;
using rules::battle::Outcome;
using rules::battle::Team;
using qm::data::Stat;
namespace rec = rules::recording::actions;

std::shared_ptr<const rules::content::Content> with(auto&& change) {
    auto c = std::make_shared<rules::content::Content>(*content());
    change(*c);
    return c;
}

TEST(BattleTurns, FirstRoundStartsAtLevel75) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 2}}});
    b.fighters[0].stats[Stat::Initiative] = 79;  // 80 with the player's +1
    b.fighters[1].stats[Stat::Initiative] = 74;  // 75
    b.fighters[2].stats[Stat::Initiative] = 90;
    b.begin();
    EXPECT_EQ(b.round, 1u);
    EXPECT_EQ(b.level, 75);
    // At level 75 the player's fighters come first, in list order.
    EXPECT_EQ(b.active_fighter(), 0u);
    b.pass();
    EXPECT_EQ(b.active_fighter(), 1u);
    b.pass();
    EXPECT_EQ(b.active_fighter(), 2u);
    b.pass();
    EXPECT_EQ(b.round, 2u);
    EXPECT_EQ(b.level, 75);
    // The second round's first pass lowers the level to the highest initiative when smaller.
}

TEST(BattleTurns, TwoActionsInARowAndStrictOrder) {
    for (bool strict : {false, true}) {
        auto c = with([&](rules::content::Content& x) { x.experimental.strict_initiative = strict; });
        Battle b = make(c, {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
        b.fighters[0].stats[Stat::Manevres] = 2;
        b.fighters[0].stats[Stat::Initiative] = 49;  // ties the enemy's 50
        b.begin();
        EXPECT_EQ(b.active_fighter(), 0u) << strict;
        EXPECT_EQ(b.actions_left(), 2);
        b.pass();
        EXPECT_EQ(b.active_fighter(), 0u) << strict;
        b.pass();
        EXPECT_EQ(b.active_fighter(), 1u) << strict;
    }
}

TEST(BattleTurns, BleedingToDeathTakesNoAction) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}});
    b.logging = false;
    b.begin();
    ASSERT_EQ(b.active_fighter(), 0u);
    b.fighters[0].bleed = 100;
    b.fighters[0].hp = 3;
    const auto r = b.act_with(1, OptionKind::Melee);
    ASSERT_TRUE(r);
    EXPECT_EQ(b.fighters[1].hp, 40);
    EXPECT_TRUE(r.result->actor_fell);
    EXPECT_EQ(b.outcome(), Outcome::Defeat);
    EXPECT_EQ(b.end_reason(), EndReason::Fallen);
    EXPECT_FALSE(b.active_fighter());
}

TEST(BattleTurns, RoundLimit) {
    for (int limit : {0, 1}) {
        qm::data::GlobalOptions o;
        o.battle_end_turn = limit;
        Battle b = make(content({true, 6}, o), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
        b.begin();
        b.pass();
        EXPECT_EQ(b.end, EndReason::TurnsOut) << limit;
        EXPECT_EQ(b.outcome(), Outcome::Victory);
    }
}

TEST(BattleTurns, Surrender) {
    // The side of cowards gives up after the first action.
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{COWARD, {Row::Front, 2}}, {COWARD, {Row::Front, 3}}});
    b.begin();
    b.pass();
    EXPECT_EQ(b.end, EndReason::EnemySurrender);
    EXPECT_EQ(b.enemy_surrender_sum, 6u);
    EXPECT_TRUE(b.fighters[1].left);
    EXPECT_EQ(b.outcome(), Outcome::Victory);
    EXPECT_EQ(b.log.back(), "The enemy surrenders");
    // Both sides at once: the player's surrender counts first.
    Battle both = make(content(), {{COWARD, {Row::Front, 2}}}, {{COWARD, {Row::Front, 2}}});
    both.begin();
    both.pass();
    EXPECT_EQ(both.end, EndReason::Surrender);
    EXPECT_EQ(both.outcome(), Outcome::Defeat);
    // The last fighter with surrender 0 falls: the side gives up in the same action.
    Battle last = make(content(), {{SWORD, {Row::Front, 2}}}, {{GUARD, {Row::Front, 2}}, {COWARD, {Row::Front, 3}}});
    last.begin();
    last.fighters[1].hp = 1;
    ASSERT_TRUE(last.act_with(1, OptionKind::Melee));
    EXPECT_EQ(last.end, EndReason::EnemySurrender);
}

TEST(BattleTurns, CollapseMovesTheRearForward) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}},
                    {{SWORD, {Row::Front, 2}}, {ARCHER, {Row::Back, 1}}, {ARCHER, {Row::Reserve, 3}}});
    b.fighters[0].stats[Stat::Initiative] = 70;
    b.begin();
    b.fighters[1].hp = 1;
    ASSERT_TRUE(b.act_with(1, OptionKind::Melee));
    EXPECT_EQ(b.fighters[2].slot, (Slot{Row::Front, 1}));
    EXPECT_EQ(b.fighters[3].slot.row, Row::Reserve);
    EXPECT_NE(std::find(b.log.begin(), b.log.end(), "The enemy rear steps forward"), b.log.end());
    // A back row of the dead leaves the reserve to step up.
    b.fighters[2].hp = 0;
    b.collapse(Team::Enemy);
    EXPECT_EQ(b.fighters[3].slot, (Slot{Row::Front, 3}));
    EXPECT_EQ(b.fighters[3].actions, 0);
}

TEST(BattleTurns, SitOutAndBack) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {ARCHER, {Row::Back, 2}}, {SWORD, {Row::Front, 3}}},
                    {{SWORD, {Row::Front, 2}}});
    EXPECT_FALSE(b.sit_out(0, true));
    EXPECT_TRUE(b.sit_out(1, true));
    EXPECT_EQ(b.fighters.size(), 3u);
    EXPECT_EQ(b.benched_slots, (std::vector<Slot>{{Row::Back, 2}}));
    EXPECT_EQ(b.move_card({Row::Front, 2}, {Row::Back, 2}), MoveResult::NotAllowed);
    EXPECT_TRUE(b.sit_out(1, false));
    EXPECT_EQ(b.fighters[1].origin, 1u);
    EXPECT_TRUE(b.benched_slots.empty());
    b.begin();
    EXPECT_FALSE(b.sit_out(1, true));
}

TEST(BattleTurns, ForceEnd) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
    b.force_end(Team::Player);
    EXPECT_FALSE(b.unbegun);
    EXPECT_EQ(b.outcome(), Outcome::Victory);
    EXPECT_EQ(b.end_reason(), EndReason::Fallen);
    EXPECT_EQ(b.fighters[1].damage_taken, 40u);
    EXPECT_EQ(b.act_with(1, OptionKind::Melee).error, rules::battle::ActError::NoActor);
}

TEST(BattleMoves, Cells) {
    Battle b =
        make(content({true, 4}), {{SWORD, {Row::Front, 2}}, {GUARD, {Row::Front, 0}}}, {{SWORD, {Row::Front, 2}}});
    b.fighters[0].stats[Stat::Initiative] = 70;
    b.fighters[0].stats[Stat::Manevres] = 2;
    b.begin();
    ASSERT_EQ(b.active_fighter(), 0u);
    const std::vector<Slot> want = {{Row::Front, 1},   {Row::Front, 3},   {Row::Back, 1},
                                    {Row::Back, 2},    {Row::Back, 3},    {Row::Reserve, 0},
                                    {Row::Reserve, 1}, {Row::Reserve, 2}, {Row::Reserve, 3}};
    EXPECT_EQ(b.moves(0), want);
    EXPECT_EQ(b.move_active(Row::Front, 2), MoveResult::NotAllowed);
    EXPECT_EQ(b.move_active(Row::Front, 0), MoveResult::NotAllowed);
    EXPECT_EQ(b.move_active(Row::Reserve, 1), MoveResult::Done);
    EXPECT_EQ(b.fighters[0].slot, (Slot{Row::Reserve, 1}));
    EXPECT_FALSE(b.fighters[0].ready);
    // Into the reserve and out again needs a new turn.
    ASSERT_EQ(b.active_fighter(), 0u);
    EXPECT_TRUE(b.moves(0).empty());
    b.pass();
    b.pass();
    b.pass();
    ASSERT_EQ(b.round, 2u);
    ASSERT_EQ(b.active_fighter(), 0u);
    EXPECT_EQ(b.move_active(Row::Front, 3), MoveResult::Done);
    ASSERT_EQ(b.active_fighter(), 0u);
    const auto m = b.moves(0);
    EXPECT_FALSE(m.empty());
    EXPECT_TRUE(std::none_of(m.begin(), m.end(), [](const Slot& s) { return s.row == Row::Reserve; }));
}

TEST(BattleMoves, Arrangement) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {ARCHER, {Row::Back, 2}}}, {{SWORD, {Row::Front, 2}}});
    EXPECT_EQ(b.move_card({Row::Front, 2}, {Row::Back, 0}), MoveResult::NotAllowed);
    EXPECT_EQ(b.move_card({Row::Front, 2}, {Row::Reserve, 4}), MoveResult::NotAllowed);
    EXPECT_EQ(b.move_card({Row::Front, 2}, {Row::Back, 2}), MoveResult::Done);
    EXPECT_EQ(b.fighters[0].slot, (Slot{Row::Back, 2}));
    EXPECT_EQ(b.fighters[1].slot, (Slot{Row::Front, 2}));
    EXPECT_EQ(b.move_card({Row::Front, 2}, {Row::Front, 0}), MoveResult::Done);
    b.begin();
    EXPECT_EQ(b.move_card({Row::Front, 0}, {Row::Front, 1}), MoveResult::WrongPhase);
}

TEST(BattleMoves, OwnCellPassesWithoutAnOption) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 2}}});
    b.begin();
    EXPECT_FALSE(b.own_cell());
    EXPECT_EQ(b.active_fighter(), 1u);
    EXPECT_EQ(b.own_cell_plan(1).kind, rules::battle::Plan::Kind::Pass);
}

class BattleRecording : public ::testing::Test {
protected:
    morvek_test::Capture capture;
    std::vector<rec::BattleAct> acts() const {
        std::vector<rec::BattleAct> out;
        for (const auto& a : capture.actions())
            if (const auto* b = std::get_if<rec::Battle>(&a)) out.push_back(b->act);
        return out;
    }
};

TEST_F(BattleRecording, EachCommandOnceAndNestedNever) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}},
                    {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}});
    b.forecast_on = true;  // the forecast's own steps must not be recorded
    b.start_play();
    ASSERT_EQ(b.active_fighter(), 0u);
    b.fighters[0].stats[Stat::Manevres] = 3;
    b.fighters[0].actions = 3;
    b.act(2);  // act_with inside is not recorded again
    b.skip();  // two passes, each recorded
    {
        rules::recording::hook::EngineScope engine;
        b.pass();
    }
    namespace act = rec::battle_act;
    EXPECT_EQ(acts(), (std::vector<rec::BattleAct>{act::Begin{}, act::Act{2}, act::Pass{}, act::Pass{}}));
}

}  // namespace
