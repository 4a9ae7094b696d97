// The runner's battles: the player's moves on battle places, the enemy's
// turns by the battle's own AI, the blow and move sounds and animations,
// the refusals as notes, and the end written back into the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "authoring/difftest/runner.hpp"
#include "authoring/difftest/fixture.hpp"

namespace {

using namespace difftest;
using difftest_fixture::names;
using difftest_fixture::OAKFORD;
using difftest_fixture::CAMP;
namespace battle = rules::battle;

std::string place(const battle::Fighter& f) {
    return std::to_string(f.team == battle::Team::Player ? 1 : 2) + ":" + std::to_string(int(f.slot.row) + 1) + ":" +
           std::to_string(int(f.slot.col) + 1);
}

// A demo game whose hero, at the bandit camp, clicks it: its garrison fights,
// and the enemy has had its turns.
struct Fight {
    Runner r;
    explicit Fight(uint8_t hero = 1) {
        EXPECT_EQ(r.apply(act::NewGame{"demo", hero, std::nullopt, std::nullopt}), std::nullopt);
        r.game().location = CAMP;
        const auto& tile = r.game().world.locations[CAMP].tile;
        r.apply(act::ClickMap{tile[0], tile[1]});
        r.take_notes();
        av = names(r.take_av());
    }
    const battle::Battle& b() const { return *r.battle(); }
    size_t active() const { return *b().active_fighter(); }
    std::vector<std::string> av;
};

TEST(DiffBattle, TheBattleStartsWithItsSoundsAndWaitsForThePlayer) {
    Fight f;
    ASSERT_EQ(f.r.screen(), Screen::Battle);
    ASSERT_GE(f.av.size(), 2u);
    const auto start = std::find(f.av.begin(), f.av.end(), "Global-Battle");
    ASSERT_NE(start, f.av.end());
    EXPECT_EQ(*(start + 1), "BkgBattle1") << "a building's garrison";
    // After the settling a battle on screen waits for a player's fighter.
    EXPECT_EQ(f.b().fighters[f.active()].team, battle::Team::Player);
    // The game follows the battle: the squad's hit points are written back.
    for (size_t i = 0; i < f.b().fighters.size(); ++i) {
        const auto& fighter = f.b().fighters[i];
        if (fighter.team == battle::Team::Player && fighter.origin && *fighter.origin < f.r.game().squad.size()) {
            EXPECT_EQ(f.r.game().squad[*fighter.origin].hp, std::max(fighter.hp, 0)) << fighter.name;
        }
    }
}

TEST(DiffBattle, RefusalsAreNotesInTheirOrder) {
    struct Case {
        Action action;
        const char* note;
    };
    const Case cases[] = {
        {act::BattleAct{1, 2, 7}, "battle_act 1 2 7: col is 1 to 6"},
        {act::BattleAct{3, 1, 1}, "battle_act 3 1 1: side is 1 or 2"},
        {act::BattleAct{1, 0, 1}, "battle_act 1 0 1: row is 1 to 3"},
        {act::BattleAct{3, 0, 9}, "battle_act 3 0 9: side is 1 or 2"},
    };
    for (const Case& c : cases) {
        Fight f;
        ASSERT_EQ(f.r.screen(), Screen::Battle);
        f.r.apply(c.action);
        EXPECT_EQ(f.r.take_notes(), std::vector<std::string>{c.note});
    }
    // An empty place of the enemy's side offers nothing.
    Fight f;
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t col = 1; col <= 6; ++col) {
            if (f.b().at(battle::Team::Enemy, static_cast<rules::formation::Row>(row - 1), uint8_t(col - 1))) continue;
            f.r.apply(act::BattleAct{2, row, col});
            const std::string want = "battle_act 2 " + std::to_string(row) + " " + std::to_string(col) +
                                     ": no action on that card";
            EXPECT_EQ(f.r.take_notes(), std::vector<std::string>{want});
            return;
        }
    FAIL() << "the enemy fills every place";
}

TEST(DiffBattle, OutsideABattleTheActionsAreNotes) {
    Runner r;
    ASSERT_EQ(r.apply(act::NewGame{"demo", 1, std::nullopt, std::nullopt}), std::nullopt);
    r.take_notes();
    r.apply(act::BattleAct{1, 1, 1});
    r.apply(act::BattlePass{});
    EXPECT_EQ(r.take_notes(), (std::vector<std::string>{"battle_act 1 1 1: no battle",
                                                        "battle_pass: not the player's turn in a battle"}));
    // In a building window "battle_auto" changes nothing.
    r.game().location = OAKFORD;
    const auto& tile = r.game().world.locations[OAKFORD].tile;
    r.apply(act::ClickMap{tile[0], tile[1]});
    ASSERT_EQ(r.screen(), Screen::Building);
    r.take_notes();
    r.apply(act::BattleAuto{});
    EXPECT_EQ(r.take_notes(), std::vector<std::string>{"battle_auto: no battle"});
    EXPECT_EQ(r.screen(), Screen::Building);
}

TEST(DiffBattle, AMoveToAnEmptyPlaceSlidesTheCard) {
    Fight f;
    ASSERT_EQ(f.r.screen(), Screen::Battle);
    const size_t mover = f.active();
    const auto moves = f.b().moves(mover);
    ASSERT_FALSE(moves.empty()) << "the active fighter has somewhere to go";
    const rules::formation::Slot to = moves.front();
    f.r.apply(act::BattleAct{1, int32_t(to.row) + 1, int32_t(to.col) + 1});
    EXPECT_TRUE(f.r.take_notes().empty());
    const auto av = names(f.r.take_av());
    ASSERT_GE(av.size(), 2u);
    const std::string where = "1:" + std::to_string(int(to.row) + 1) + ":" + std::to_string(int(to.col) + 1);
    EXPECT_EQ(av[0], "Card-Move");
    EXPECT_EQ(av[1], "card_slide=" + where);
}

TEST(DiffBattle, ABlowSoundsSlidesAndShowsItsEffect) {
    Fight f;
    ASSERT_EQ(f.r.screen(), Screen::Battle);
    // Out of the reserve first: from there nobody is reached.
    std::optional<rules::formation::Slot> front;
    for (const rules::formation::Slot to : f.b().moves(f.active()))
        if (to.row == rules::formation::Row::Front && (!front || std::abs(to.col - 3) < std::abs(front->col - 3)))
            front = to;
    ASSERT_TRUE(front);
    f.r.apply(act::BattleAct{1, 1, int32_t(front->col) + 1});
    ASSERT_EQ(f.r.screen(), Screen::Battle);
    f.r.take_av();
    const size_t actor = f.active();
    std::optional<size_t> target;
    for (size_t i = 0; i < f.b().fighters.size() && !target; ++i)
        if (!f.b().options(actor, i).empty() && f.b().fighters[i].team == battle::Team::Enemy) target = i;
    std::string seen;
    for (const auto& x : f.b().fighters)
        seen += place(x) + " hp " + std::to_string(x.hp) + (x.standing ? " standing" : "") + "; ";
    ASSERT_TRUE(target) << "the active fighter " << place(f.b().fighters[actor]) << " reaches no enemy: " << seen;
    const battle::OptionKind kind = f.b().options(actor, *target).front();
    const std::string from = place(f.b().fighters[actor]), to = place(f.b().fighters[*target]);
    const auto& t = f.b().fighters[*target];
    f.r.apply(act::BattleAct{2, int32_t(t.slot.row) + 1, int32_t(t.slot.col) + 1});
    EXPECT_TRUE(f.r.take_notes().empty());
    const auto av = names(f.r.take_av());
    ASSERT_GE(av.size(), 3u);
    const std::string effect = kind == battle::OptionKind::Shot                                              ? "shot"
                               : kind == battle::OptionKind::Melee || kind == battle::OptionKind::LongStrike ? "melee"
                                                                                                             : "magic";
    EXPECT_TRUE(av[0].rfind("Battle-", 0) == 0) << av[0];
    EXPECT_EQ(av[1], "battle_slide=" + from);
    EXPECT_EQ(av[2], "battle_effect:" + effect + "=" + to);
}

TEST(DiffBattle, FightingToTheEndWritesTheResultBack) {
    Fight f;
    ASSERT_EQ(f.r.screen(), Screen::Battle);
    f.r.apply(act::BattleAuto{});
    EXPECT_FALSE(f.r.battle());
    EXPECT_NE(f.r.screen(), Screen::Battle);
    const auto av = names(f.r.take_av());
    const bool won = std::find(av.begin(), av.end(), "BkgTriumph") != av.end();
    const bool lost = std::find(av.begin(), av.end(), "BkgDefeat") != av.end();
    ASSERT_NE(won, lost) << "one ending";
    if (won) {
        const auto hold = std::find(av.begin(), av.end(), "battle_end_hold=2500ms");
        ASSERT_NE(hold, av.end());
        EXPECT_EQ(*(hold + 1), "BkgTriumph");
        if (f.r.screen() != Screen::Ended) {
            EXPECT_FALSE(f.r.windows().empty()) << "the won battle's window";
        }
    } else {
        EXPECT_EQ(f.r.screen(), Screen::Ended);
    }
    f.r.apply(act::BattlePass{});
    EXPECT_EQ(f.r.take_notes(), std::vector<std::string>{"battle_pass: not the player's turn in a battle"});
}

}  // namespace
