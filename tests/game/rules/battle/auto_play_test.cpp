// Automatic play: what each form records, and the step that always happens.
#include <gtest/gtest.h>

#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/battle/ai_fight.hpp"
#include "game/rules/recording/capture.hpp"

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

namespace {

// The fixture's types and two that read the thread's battle counters.
std::shared_ptr<const rules::content::Content> counting_content() {
    std::vector<qm::data::UnitDef> v = units();
    auto hungry = def(30, "Ghoul", 30, 9, 0, 0, 3, 3, 40);
    hungry.bonus = Bonus(Bonus::Hunger);
    v.push_back(hungry);
    auto flock = def(31, "Wolf", 20, 7, 0, 0, 2, 2, 60);
    flock.bonus = Bonus(Bonus::Flock);
    v.push_back(flock);
    return std::make_shared<rules::content::Content>(std::move(v), std::vector<qm::data::ArtefactDef>{},
                                                     std::vector<qm::data::SpellDef>{}, qm::data::GlobalOptions{},
                                                     rules::formation::Formation{true, 6});
}

}  // namespace

TEST(AiFight, WithoutAwardsEveryOtherResultIsTheSame) {
    // Left without its forecast, a fight must end as it does with it; where
    // a fighter reads the counters the forecast's playout moved, the fight
    // without a forecast would end otherwise, so it is fought again.
    auto c = counting_content();
    const std::vector<std::vector<uint32_t>> sides = {
        {SWORD, ARCHER}, {GUARD, COWARD, BLEEDER}, {HEALER, SPEAR, BRUTE}, {NECRO, WIZARD},
        {30, SWORD},     {31, 31, ARCHER},         {31, GUARD, GUARD},     {30, 31, BRUTE}};
    const rules::battle::PatchGlobals start{{3, 1}, 2, 0, 4};
    size_t reading = 0, plain = 0, apart = 0;
    for (size_t i = 0; i < sides.size(); ++i)
        for (size_t j = 0; j < sides.size(); ++j) {
            rules::battle::AiFightSide a, b;
            for (size_t k = 0; k < sides[i].size(); ++k)
                a.units.push_back(rules::units::Unit::create(*c, sides[i][k], {Row::Front, static_cast<uint8_t>(k)}));
            for (size_t k = 0; k < sides[j].size(); ++k)
                b.units.push_back(rules::units::Unit::create(*c, sides[j][k], {Row::Front, static_cast<uint8_t>(k)}));
            b.defence = static_cast<int32_t>(5 * j);
            rules::battle::set_patch_globals(start);
            const auto full = rules::battle::ai_fight(*c, a, b, 25);
            EXPECT_EQ(rules::battle::patch_globals(), start);
            const auto bare = rules::battle::ai_fight(*c, a, b, 25, nullptr, false);
            EXPECT_EQ(rules::battle::patch_globals(), start);
            const std::string at = std::to_string(i) + " against " + std::to_string(j);
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(bare.hp[s], full.hp[s]) << at;
                EXPECT_EQ(bare.start_rows[s], full.start_rows[s]) << at;
                EXPECT_EQ(bare.end_rows[s], full.end_rows[s]) << at;
                EXPECT_TRUE(bare.xp_awards[s].empty()) << at;
            }
            EXPECT_EQ(bare.turns, full.turns) << at;
            EXPECT_EQ(bare.records, full.records) << at;

            // The same battle played with and without the forecast, by hand.
            std::vector<std::pair<size_t, rules::units::Unit>> player;
            for (size_t k = 0; k < a.units.size(); ++k) player.emplace_back(k, a.units[k]);
            Battle with = Battle::create(c, player, b.units, false);
            with.logging = false;
            with.improved_ai = 0;
            with.building_defence = {a.defence, b.defence};
            Battle without = with;
            without.forecast_on = false;
            rules::battle::set_patch_globals(start);
            with.auto_play_to_end();
            rules::battle::set_patch_globals(start);
            without.auto_play_to_end();
            EXPECT_EQ(with.counters_read, without.counters_read);
            (with.counters_read ? reading : plain) += 1;
            std::vector<int32_t> hp_with, hp_without;
            for (const auto& f : with.fighters) hp_with.push_back(f.hp);
            for (const auto& f : without.fighters) hp_without.push_back(f.hp);
            if (!with.counters_read) EXPECT_EQ(hp_with, hp_without) << at;
            else if (hp_with != hp_without || with.round != without.round) ++apart;
        }
    rules::battle::set_patch_globals({});
    EXPECT_GT(plain, 0u);
    EXPECT_GT(reading, 0u);
    EXPECT_GT(apart, 0u) << "no fight shows why one that reads the counters is fought again";
}
