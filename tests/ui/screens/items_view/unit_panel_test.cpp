// The army sheet's timed records: the promotion's length and its call to the
// rules, the dismissal after its effect, and the identity check that keeps
// a record from acting on another unit.
#include "ui/screens/items_view/unit_panel/records.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/units/unit.hpp"

namespace {

using namespace ui::items_view;

TEST(Promotion, LengthBySevenTimesTheDistancePlusHalfASecond) {
    EXPECT_EQ(promotion_ms(2), 1501u);
    EXPECT_EQ(promotion_ms(1), 1746u);
    EXPECT_EQ(promotion_ms(3), 1746u);
    EXPECT_EQ(promotion_ms(std::nullopt), 1501u);
    EXPECT_EQ(move_ms(100, 1), 70u);
    EXPECT_EQ(move_ms(1000, 1), 200u) << "a move never takes more than 200 ms";
    EXPECT_EQ(move_ms(100, 0), 200u);
}

struct Records : ::testing::Test {
    void SetUp() override {
        forget_unit_records();
        game.emplace(rules::playthrough::Game::create(
            std::make_shared<rules::content::Content>(rules::content::Content::builtin()), 0));
        const auto& c = *game->content;
        other = c.units.back().global_index;
        game->squad.push_back(rules::units::Unit::create(c, other, {rules::formation::Row::Back, 2}));
        game->squad.back().heal_full(c);
    }
    void TearDown() override { forget_unit_records(); }
    std::optional<rules::playthrough::Game> game;
    uint32_t other = 0;
    ArmySelection sel{1, 1};
    std::optional<std::string> notice;
};

TEST_F(Records, ARefusedPromotionSaysNotPossible100MsBeforeItsEnd) {
    const auto& u = game->squad[1];
    PROMOTION.slot() = Promotion{*mark_of(*game, 1), 1, 1000, 1501, u.def, 999999, 0};
    EXPECT_TRUE(advance(*game, 1000 + 1400, sel, notice));
    EXPECT_FALSE(notice);
    EXPECT_EQ(PROMOTION.slot().state, 0);
    EXPECT_TRUE(advance(*game, 1000 + 1402, sel, notice));
    EXPECT_EQ(notice, "Not possible.");
    EXPECT_EQ(PROMOTION.slot().state, 1);
    // The unit kept its type, so the record is dropped at the next frame.
    EXPECT_FALSE(advance(*game, 1000 + 1450, sel, notice));
    EXPECT_EQ(PROMOTION.slot().state, 2);
}

TEST_F(Records, TheDismissalRunsWhenItsEffectEnds) {
    const std::string name = game->squad[1].name(*game->content);
    UNIT_EFFECT.slot() = UnitEffect{2, *mark_of(*game, 1), 100, 350, 1};
    EXPECT_TRUE(advance(*game, 449, sel, notice)) << "input is blocked while the effect runs";
    EXPECT_EQ(game->squad.size(), 2u);
    EXPECT_FALSE(advance(*game, 450, sel, notice));
    EXPECT_EQ(game->squad.size(), 1u);
    EXPECT_EQ(notice, name + " leaves your army.");
    EXPECT_EQ(sel, ArmySelection{});
}

TEST_F(Records, ADeadUnitIsLaidToRest) {
    game->squad[1].hp = 0;
    const std::string name = game->squad[1].name(*game->content);
    UNIT_EFFECT.slot() = UnitEffect{2, *mark_of(*game, 1), 0, 350, 1};
    advance(*game, 400, sel, notice);
    EXPECT_EQ(notice, name + " is laid to rest.");
}

TEST_F(Records, ARecordNeverActsOnAnotherUnitAtItsIndex) {
    UNIT_EFFECT.slot() = UnitEffect{2, *mark_of(*game, 1), 0, 350, 1};
    // Another game, or the squad changed: a different unit stands at index 1.
    game->squad[1].slot = {rules::formation::Row::Front, 0};
    advance(*game, 400, sel, notice);
    EXPECT_EQ(game->squad.size(), 2u);
    EXPECT_FALSE(notice);
    UNIT_EFFECT.slot() = UnitEffect{2, *mark_of(*game, 1), 0, 350, 1};
    CONFIRM_DISMISS.slot() = mark_of(*game, 1);
    PROMOTION.slot() = Promotion{*mark_of(*game, 1), 0, 0, 1501, other, other, 0};
    forget_unit_records();
    EXPECT_EQ(UNIT_EFFECT.slot().mode, 2);
    EXPECT_EQ(PROMOTION.slot().state, 2);
    EXPECT_FALSE(CONFIRM_DISMISS.slot());
}

TEST(Texts, DismissalTexts) {
    EXPECT_EQ(wears_text("Archer", 2),
              "Archer wears 2 item(s): they will be lost with it. Take them off first to keep them.");
    EXPECT_EQ(dismissed_text("Archer", false), "Archer leaves your army.");
    EXPECT_EQ(dismissed_text("Archer", true), "Archer is laid to rest.");
}

}  // namespace
