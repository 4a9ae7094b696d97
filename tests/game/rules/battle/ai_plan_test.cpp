// The ordinary battle AI's rules, one small hand-built position each.
#include <gtest/gtest.h>

#include "game/rules/battle/ai_magic.hpp"
#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/recording/capture.hpp"

namespace {

using namespace battle_fixture;
using qm::data::Stat;
using rules::battle::OptionKind;
using rules::battle::Plan;

// The battle begun with the given fighter to act.
Battle at_turn(Battle b, size_t who) {
    b.begin();
    b.active = who;
    b.fighters[who].actions = std::max(1, b.fighters[who].stats[Stat::Manevres]);
    return b;
}

struct Expect {
    Plan::Kind kind;
    OptionKind option = OptionKind::None;
    size_t target = 0;
    Slot cell{};
};

void expect_plan(const std::optional<Plan>& p, const Expect& e) {
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->kind, e.kind);
    if (e.kind == Plan::Kind::Act) {
        EXPECT_EQ(p->option, e.option);
        EXPECT_EQ(p->target, e.target);
    }
    if (e.kind == Plan::Kind::Move) {
        EXPECT_EQ(p->cell, e.cell);
    }
}

struct Case {
    const char* name;
    std::function<Battle()> build;
    size_t actor;
    bool for_player;
    Expect expect;
    std::function<void(Battle&)> after_begin = nullptr;
};

class OrdinaryAi : public ::testing::TestWithParam<Case> {};

TEST_P(OrdinaryAi, Plans) {
    const Case& c = GetParam();
    Battle b = at_turn(c.build(), c.actor);
    if (c.after_begin) c.after_begin(b);
    expect_plan(b.plan(c.for_player), c.expect);
}

const Case CASES[] = {
    // A reserve fighter never strikes: it steps into the front, centre first.
    {"reserve_melee_moves_to_front_centre",
     [] {
         return make(content(), {{SWORD, {Row::Reserve, 2}}, {GUARD, {Row::Front, 0}}}, {{SWORD, {Row::Front, 3}}});
     },
     0,
     false,
     {Plan::Kind::Move, OptionKind::None, 0, {Row::Front, 3}}},
    // A reserve shooter takes the back cell of its own column.
    {"reserve_shooter_keeps_its_column",
     [] {
         return make(content(), {{ARCHER, {Row::Reserve, 2}}, {GUARD, {Row::Front, 0}}}, {{SWORD, {Row::Front, 3}}});
     },
     0,
     false,
     {Plan::Kind::Move, OptionKind::None, 0, {Row::Back, 2}}},
    // Equal melee scores: the column first in the centre-out order (2 before 4).
    {"equal_scores_go_to_the_centre",
     [] {
         return make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 4}}, {SWORD, {Row::Front, 2}}});
     },
     0,
     false,
     {Plan::Kind::Act, OptionKind::Melee, 2, {}}},
    // A target with no actions per turn scores with the large fixed weight.
    {"no_actions_weight_wins",
     [] {
         Battle b = make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 4}}});
         b.fighters[2].stats[Stat::Manevres] = 0;
         return b;
     },
     0,
     false,
     {Plan::Kind::Act, OptionKind::Melee, 2, {}}},
    // Scores past 64 bits saturate rather than wrap: a mage with a huge power
    // and no actions per turn is still the best target.
    {"huge_products_saturate",
     [] {
         return make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 2}}, {WIZARD, {Row::Front, 4}}});
     },
     0,
     false,
     {Plan::Kind::Act, OptionKind::Melee, 2, {}},
     [](Battle& b) {
         b.fighters[2].stats[Stat::Manevres] = 0;
         b.fighters[2].ai_role = 2;
         b.fighters[2].power = 4000000000u;
     }},
};

INSTANTIATE_TEST_SUITE_P(Rules, OrdinaryAi, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrdinaryAiMagic, HealsOnlyLifeMageFallsBackToItsOwnCell) {
    Battle b = make(content(), {{HEALER, {Row::Back, 2}}, {SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 3}}});
    b.fighters[0].stats.direction = 2;
    b.refresh(0);
    b = at_turn(b, 0);
    // Its one ally is whole and blessed already: nobody to heal or bless.
    EXPECT_EQ(b.plan(true)->target, 1u);
    b.fighters[1].buff.defence = 1;
    const auto p = b.plan(true);
    ASSERT_TRUE(p);
    const Plan own = b.own_cell_plan(0);
    EXPECT_EQ(p->kind, own.kind);
    EXPECT_EQ(p->target, own.target);
}

TEST(OrdinaryAiMagic, PowerLevels) {
    struct Row {
        bool hearthmend;
        int64_t power;
        int32_t level;
    } rows[] = {{false, 19, 0}, {false, 20, 1}, {false, 45, 2}, {false, 100, 3}, {false, 256, 3},
                {true, 19, 0},  {true, 44, 1},  {true, 99, 2},  {true, 255, 3},  {true, 256, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(rules::battle::ai::power_level(r.hearthmend, r.power), r.level) << r.hearthmend << " " << r.power;
}

TEST(OrdinaryAiStep, EndedOrFallenGivesNothingAndChangesNothing) {
    Battle b = at_turn(make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 3}}}), 0);
    b.fighters[0].hp = 0;
    b.fighters[0].standing = true;  // keeps its side alive
    const Battle before = b;
    EXPECT_FALSE(b.plan(false));
    EXPECT_FALSE(b.ai_step());
    EXPECT_EQ(b, before);

    Battle ended = at_turn(make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 3}}}), 0);
    ended.end = rules::battle::EndReason::TurnsOut;
    EXPECT_FALSE(ended.plan(false));
}

TEST(OrdinaryAiStep, RecordsNothing) {
    morvek_test::Capture capture;
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}},
                    {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}});
    b.forecast_on = true;  // the forecast plays AI steps at the start
    b.begin();
    capture.clear();
    for (int i = 0; i < 30 && b.running(); ++i)
        if (!b.ai_step()) b.skip();
    for (const auto& a : capture.actions())
        EXPECT_FALSE(std::holds_alternative<rules::recording::actions::Battle>(a)) << "an AI step was recorded";
}

TEST(OrdinaryAiStep, ForecastRecordsNothing) {
    morvek_test::Capture capture;
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 3}}});
    b.forecast_on = true;
    b.begin();
    EXPECT_TRUE(capture.actions().empty());
    EXPECT_GT(b.forecast[0] + b.forecast[1], 0u);
}

}  // namespace
