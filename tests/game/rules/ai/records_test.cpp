#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/qm/data/global_options.hpp"
#include "formats/qm/qmm/army.hpp"
#include "game/rules/ai/goals/goal_json.hpp"
#include "game/rules/ai/profile_json.hpp"
#include "game/rules/ai/stats.hpp"
#include "game/rules/world/world_json.hpp"

using namespace rules::ai;
using goals::ArmyGoal;

namespace {

template <class T>
T read_ok(const std::string& text) {
    auto r = record::read<T>(text);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().text());
    return r.ok() ? *r : T{};
}

template <class T>
std::string read_error(const std::string& text) {
    auto r = record::read<T>(text);
    EXPECT_FALSE(r.ok()) << text;
    return r.ok() ? "" : r.error().text();
}

AiProfile sample_profile() {
    AiProfile p;
    p.enabled = true;
    p.style = Style::Rogue;
    p.model = 3;
    p.aggression = -10;
    p.relations = {0, 200, 5, 255};
    p.respawn_days = 7;
    p.respawn_all = true;
    p.extra_income = 250;
    p.garrison_level = 40;
    p.exp_correction = 90;
    p.exp_like_player = true;
    p.hire_bonus_exp = 300;
    p.no_talk = true;
    return p;
}

}  // namespace

TEST(AiRecords, ProfileKeysInOrderAndRoundTrip) {
    const AiProfile p = sample_profile();
    const std::string text = record::to_text(p);
    EXPECT_EQ(text,
              "{\"enabled\":true,\"style\":\"Rogue\",\"model\":3,\"aggression\":-10,\"relations\":[0,200,5,255],"
              "\"respawn_days\":7,\"respawn_all\":true,\"extra_income\":250,\"garrison_level\":40,"
              "\"exp_correction\":90,\"exp_like_player\":true,\"hire_bonus_exp\":300,\"no_money\":false,"
              "\"ignored\":false,\"player_only\":false,\"no_random\":false,\"no_talk\":true,\"no_buildings\":false}");
    EXPECT_EQ(read_ok<AiProfile>(text), p);
    EXPECT_EQ(record::from_value<AiProfile>(record::to_value(p)).ok(), true);
}

TEST(AiRecords, ProfileReadingCases) {
    std::string text = record::to_text(sample_profile());
    auto without = [&](const std::string& key) {
        std::string t = text;
        const size_t at = t.find("\"" + key + "\"");
        const size_t end = t.find(',', at);
        t.erase(at, end - at + 1);
        return t;
    };
    // Three keys may be missing; garrison_level then reads as -1.
    AiProfile p = read_ok<AiProfile>(without("garrison_level"));
    EXPECT_EQ(p.garrison_level, -1);
    EXPECT_FALSE(read_ok<AiProfile>(without("exp_like_player")).exp_like_player);
    EXPECT_EQ(read_ok<AiProfile>(without("hire_bonus_exp")).hire_bonus_exp, 0);
    // Every other key is required.
    EXPECT_NE(read_error<AiProfile>(without("enabled")).find("enabled"), std::string::npos);
    read_error<AiProfile>(without("no_money"));
    // Bad values.
    std::string bad_style = text;
    bad_style.replace(bad_style.find("\"Rogue\""), 7, "\"Hermit\"");
    read_error<AiProfile>(bad_style);
    std::string big = text;
    big.replace(big.find("[0,200,5,255]"), 13, "[0,256,5,255]");
    read_error<AiProfile>(big);
    std::string three = text;
    three.replace(three.find("[0,200,5,255]"), 13, "[0,200,5]");
    read_error<AiProfile>(three);
    std::string twice = text;
    twice.insert(1, "\"model\":1,");
    read_error<AiProfile>(twice);
    EXPECT_NE(read_error<AiProfile>("7").find("struct AiProfile"), std::string::npos);
}

TEST(AiRecords, MindSkipsNoGoalAndZeroPace) {
    AiMind m;
    const std::string text = record::to_text(m);
    EXPECT_EQ(text.find("\"goal\""), std::string::npos);
    EXPECT_EQ(text.find("\"pace\""), std::string::npos);
    EXPECT_EQ(text.substr(0, 23), "{\"countdown\":0,\"idle\":0");
    EXPECT_NE(text.find("\"stand_facing\":null"), std::string::npos);
    EXPECT_NE(text.find("\"standing\":null"), std::string::npos);
    const AiMind back = read_ok<AiMind>(text);
    EXPECT_FALSE(back.goal);
    EXPECT_EQ(back.pace, 0u);
    EXPECT_EQ(read_ok<AiMind>("{}"), AiMind{});
    EXPECT_NE(read_error<AiMind>("[true]").find("struct AiMind"), std::string::npos);
}

TEST(AiRecords, MindFullRoundTripInKeyOrder) {
    AiMind m;
    m.countdown = 5;
    m.idle = 2;
    m.wander = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    m.just_respawned = true;
    m.walked = 3;
    m.no_path = true;
    m.free_step = true;
    m.facing_none = true;
    m.stand_facing = AiCell{0, 1};
    m.strength_bd = 25;
    m.wage_bill = 350;
    m.busy_until = 1500.5;
    m.next_noon = 2160;
    m.income = 40;
    m.village_avg = 50;
    m.village_today = 60;
    m.standing = 4;
    m.defence = 30;
    m.scores = {{12, 7}, {5, -3}};
    m.clean = {12, 5};
    m.talk = {{0, 1}, {2147483647u, 2147483647}};
    m.buildings = {0, -1, 9};
    m.goal = ArmyGoal{goals::Attack{goals::ArmyTarget{7}}, 0, false};
    m.pace = 50;
    const std::string text = record::to_text(m);
    EXPECT_NE(text.find("\"scores\":{\"5\":-3,\"12\":7},\"clean\":[5,12]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"wander\":[[1,2],[3,4],[5,6],[7,8]]"), std::string::npos) << text;
    const char* order[] = {"countdown", "idle",        "wander",       "just_respawned", "walked",    "no_path",
                           "free_step", "facing_none", "stand_facing", "strength_bd",    "wage_bill", "busy_until",
                           "next_noon", "income",      "village_avg",  "village_today",  "standing",  "defence",
                           "scores",    "clean",       "talk",         "buildings",      "goal",      "pace"};
    size_t last = 0;
    for (const char* k : order) {
        const size_t at = text.find(std::string("\"") + k + "\":");
        ASSERT_NE(at, std::string::npos) << k;
        EXPECT_GT(at + 1, last) << k;
        last = at + 1;
    }
    EXPECT_EQ(read_ok<AiMind>(text), m);
    auto tree = record::from_value<AiMind>(record::to_value(m));
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(*tree, m);
    // The unsaved fields are never written and start empty.
    AiMind busy = m;
    busy.strides = {2, 3};
    busy.beaten_mark = true;
    busy.verdict = 0;
    EXPECT_EQ(record::to_text(busy), text);
    EXPECT_FALSE(read_ok<AiMind>(text).verdict);
}

TEST(AiRecords, NonFiniteTimesWrittenAsNullReadBack) {
    AiMind m;
    m.busy_until = std::numeric_limits<double>::infinity();
    m.next_noon = std::nan("");
    const std::string text = record::to_text(m);
    EXPECT_NE(text.find("\"busy_until\":null"), std::string::npos);
    EXPECT_NE(text.find("\"next_noon\":null"), std::string::npos);
    const AiMind back = read_ok<AiMind>(text);
    EXPECT_EQ(back.busy_until, 0.0);
    EXPECT_EQ(back.next_noon, 0.0);
}

TEST(AiRecords, GoalForms) {
    struct Case {
        const char* text;
        std::optional<goals::Goal> goal;  // none: refused
    };
    const Case cases[] = {
        {"{\"goal\":{\"GoTo\":[3,4]}}", goals::GoTo{{3, 4}}},
        {"{\"goal\":\"GoTo\"}", std::nullopt},
        {"{\"goal\":{\"Follow\":\"Hero\"}}", goals::Follow{goals::HeroTarget{}}},
        {"{\"goal\":{\"Follow\":{\"Hero\":null}}}", goals::Follow{goals::HeroTarget{}}},
        {"{\"goal\":{\"Attack\":{\"Army\":7}}}", goals::Attack{goals::ArmyTarget{7}}},
        {"{\"goal\":{\"GoToBuilding\":65535}}", goals::GoToBuilding{65535}},
        {"{\"goal\":{\"GoToBuilding\":65536}}", std::nullopt},
        {"{\"goal\":{\"Patrol\":[[1,1],[5,5]]}}", goals::Patrol{{{1, 1}, {5, 5}}}},
        {"{\"goal\":{\"Patrol\":[[1,1,2]]}}", std::nullopt},
        {"{\"leg\":1}", std::nullopt},
    };
    for (const Case& c : cases) {
        auto r = record::read<ArmyGoal>(c.text);
        if (!c.goal) {
            EXPECT_FALSE(r.ok()) << c.text;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().text();
        EXPECT_EQ(r->goal, *c.goal) << c.text;
        EXPECT_EQ(r->leg, 0u);
        EXPECT_FALSE(r->done);
    }
    const ArmyGoal g{goals::Patrol{{{1, 1}, {5, 5}}}, 1, true};
    EXPECT_EQ(record::to_text(g), "{\"goal\":{\"Patrol\":[[1,1],[5,5]]},\"leg\":1,\"done\":true}");
    EXPECT_EQ(read_ok<ArmyGoal>(record::to_text(g)), g);
}

TEST(AiRecords, StatsNewsRespawnAndArmyDefaults) {
    AiStats s = read_ok<AiStats>("{\"battles\":3}");
    EXPECT_EQ(s.battles, 3u);
    EXPECT_EQ(s, (AiStats{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record::to_text(AiStats{1, 2, 3, 4, 5, 6}),
              "{\"battles\":1,\"captures\":2,\"respawns\":3,\"hired\":4,\"bought\":5,\"paths\":6}");
    read_error<AiStats>("{\"battles\":-1}");
    const AiNews n{"A took B.", {3, 4}, 1440};
    EXPECT_EQ(record::to_text(n), "{\"text\":\"A took B.\",\"tile\":[3,4],\"at\":1440}");
    read_error<AiNews>("{\"text\":\"x\",\"tile\":[3,4]}");
    read_error<AiNews>("{\"text\":\"x\",\"tile\":[3],\"at\":1}");
    // A respawn needs both members.
    const std::string army = record::to_text(rules::world::Army{});
    EXPECT_NE(read_error<Respawn>("{\"army\":" + army + "}").find("due"), std::string::npos);
    Respawn r{2880.0, rules::world::Army{}};
    r.army.ai = sample_profile();
    EXPECT_EQ(read_ok<Respawn>(record::to_text(r)), r);
    EXPECT_EQ(record::to_text(r).substr(0, 16), "{\"due\":2880.0,\"a");
    // An army without "ai" is not AI-driven and its garrison level is 0,
    // unlike a profile missing only that key.
    std::string bare = army;
    const size_t at = bare.find(",\"ai\":");
    const size_t end = bare.find(",\"mind\":");
    bare.erase(at, end - at);
    rules::world::Army back = read_ok<rules::world::Army>(bare);
    EXPECT_FALSE(back.ai.enabled);
    EXPECT_EQ(back.ai.garrison_level, 0);
}

TEST(AiProfiles, FromMapRecord) {
    struct Case {
        uint8_t behaviour, kind;
        Style style;
    };
    const Case cases[] = {{1, 6, Style::Rogue}, {3, 6, Style::Peasant}, {255, 4, Style::Feudal},
                          {3, 5, Style::Rogue}, {0, 5, Style::Feudal},  {2, 4, Style::Peasant}};
    for (const Case& c : cases) {
        std::array<uint8_t, qm::qmm::Army::SIZE> bytes{};
        bytes[5] = c.kind;
        bytes[59] = c.behaviour;
        EXPECT_EQ(AiProfile::from_qm(qm::qmm::Army::read(bytes)).style, c.style) << int(c.behaviour);
    }
    std::array<uint8_t, qm::qmm::Army::SIZE> b{};
    b[14] = 1;
    b[19] = 0x34;
    b[20] = 0x12;
    b[62] = 1;
    b[65] = 1;
    b[66] = 0xFE;
    b[67] = 3;
    b[68] = 0x80;
    b[69] = 0xF6;
    b[70] = 9;
    b[71] = 150;
    b[76] = 1;
    b[79] = 1;
    b[80] = 25;
    b[82] = 77;
    b[83] = 1;
    b[85] = 9;
    const AiProfile p = AiProfile::from_qm(qm::qmm::Army::read(b));
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.model, 4u);
    EXPECT_EQ(p.aggression, -10);
    EXPECT_EQ(p.extra_income, 250);
    EXPECT_EQ(p.relations, (std::array<uint8_t, 4>{1, 0xFE, 3, 0x80}));
    EXPECT_EQ(p.respawn_days, 9u);
    EXPECT_EQ(p.exp_correction, 150);
    EXPECT_EQ(p.garrison_level, 77);
    EXPECT_EQ(p.hire_bonus_exp, 0x1234);
    EXPECT_TRUE(p.exp_like_player && p.no_money && p.ignored && p.no_talk && p.respawn_all);
    EXPECT_FALSE(p.player_only || p.no_random || p.no_buildings);
}

TEST(AiProfiles, PackageArmyAndPriorities) {
    struct Case {
        uint8_t kind;
        Style style;
    };
    for (Case c : {Case{5, Style::Rogue}, Case{6, Style::Peasant}, Case{8, Style::Feudal}, Case{12, Style::Feudal}}) {
        const AiProfile p = AiProfile::package_army(c.kind, {1, 2, 3, 4});
        EXPECT_EQ(p.style, c.style);
        EXPECT_EQ(p.garrison_level, 50);
        EXPECT_EQ(p.exp_correction, 100);
        EXPECT_TRUE(p.enabled);
        EXPECT_EQ(p.relations, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    }
    qm::data::GlobalOptions o;
    o.min_atack_army_target = std::array<int32_t, 5>{10, 11, 12, 13, 14};
    o.gold_village_target = std::array<int32_t, 5>{1, 2, 3, 4, 5};
    const Priorities p = Priorities::of(o, 7);
    EXPECT_EQ(p.min_attack_army, 14);
    EXPECT_EQ(p.gold_village, 5);
    EXPECT_EQ(p.min_random, 0);  // missing key
    EXPECT_EQ(Priorities::of(o, 1).min_attack_army, 11);
}
