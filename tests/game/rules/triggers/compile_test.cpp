#include "game/rules/triggers/compile.hpp"

#include <gtest/gtest.h>

#include "game/rules/triggers/story_fixture.hpp"

namespace rules::triggers::compile {
namespace {

using namespace rules::triggers::test;
namespace w = pt::when;
namespace a = pt::act;
namespace c = pt::cond;

const std::string SOON = " is not supported yet (Morvek Studio round 2026-12-01)";

std::vector<StoryError> problems(const pack::load::Package& p, std::string_view map = "first") {
    auto r = compile(p, "en", map, Names{}, 7);
    return r.ok() ? std::vector<StoryError>{} : r.error();
}

Story story_of(const pack::load::Package& p, std::string_view map = "first", std::uint32_t seed = 7) {
    auto r = compile(p, "en", map, Names{}, seed);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().front().text());
    return r.ok() ? *r : Story{};
}

TEST(StoryCompiler, EveryMessageAndCode) {
    struct Case {
        const char* name;
        pt::Trigger trigger;
        std::string message;
        std::string code;
    };
    auto on_start = [](pt::Action act) { return trigger("t", w::GameStart{}, {std::move(act)}); };
    const Case cases[] = {
        {"variable", on_start(a::Set{"fear", pt::Int{1}}), "variable `fear` is not declared", "V001"},
        {"dialog", on_start(a::Dialog{"nope"}), "no dialog `nope`", "T004"},
        {"army", on_start(a::RemoveArmy{"ghost"}), "no army `ghost`: a spawn_army of this package or a scenario army",
         "T004"},
        {"building", trigger("t", w::HeroEntersBuilding{"tower"}), "no building `tower` in the scenario", "T004"},
        {"unit alias", on_start(a::GiveUnit{Ref::unit("wyvern"), {}}), "unit `qm:wyvern` does not resolve", "T004"},
        {"unit of an item", on_start(a::GiveUnit{Ref::item("sword"), {}}), "unit `qm:item/sword` does not resolve",
         "T004"},
        {"local unit id", on_start(a::GiveUnit{Ref::of_local("titan"), {}}),
         "unit `titan` has an id above 255: not supported yet", ""},
        {"item", on_start(a::GiveItem{pt::holder::Player{}, Ref::of_local("crown")}), "item `crown` does not resolve",
         "T004"},
        {"spell alias", on_start(a::RemoveSpellFromBook{Ref::spell("fire")}), "spell `qm:spell/fire` does not resolve",
         "T004"},
        {"local spell", on_start(a::RemoveSpellFromBook{Ref::of_local("fire")}), "spell `fire` is not a base spell",
         "T004"},
        {"sim_victory", trigger("t", w::SimVictory{}), "sim_victory" + SOON, ""},
        {"field battle", on_start(a::StartBattle{"guard", "script"}),
         "start_battle with rules = \"script\" (a field battle)" + SOON, "T005"},
        {"hero_figure", on_start(a::HeroFigure{}), "hero_figure" + SOON, "T005"},
        {"army_figure", on_start(a::ArmyFigure{}), "army_figure" + SOON, "T005"},
        {"victory_to", on_start(a::VictoryTo{"next"}), "victory_to" + SOON, "T005"},
        {"travel", on_start(a::Travel{}), "travel" + SOON, "T005"},
        {"ending", on_start(a::Ending{"gate"}), "end_campaign" + SOON, "T005"},
        {"holder", on_start(a::GiveXp{pt::holder::Army{"ghost"}, 5}),
         "no army `ghost`: a spawn_army of this package or a scenario army", "T004"},
        {"garrison", on_start(a::GiveXp{pt::holder::Garrison{"tower"}, 5}), "no building `tower` in the scenario",
         "T004"},
        {"condition var", trigger("t", w::GameStart{}, {}, {c::Var{"fear", pt::Cmp::Eq, pt::Int{1}}}),
         "variable `fear` is not declared", "V001"},
        {"moment var", trigger("t", w::VarChanged{"fear"}), "variable `fear` is not declared", "V001"},
    };
    for (const Case& k : cases) {
        const auto got = problems(package({k.trigger}));
        ASSERT_EQ(got.size(), 1u) << k.name;
        EXPECT_EQ(got[0], (StoryError{"triggers/main.toml:1", k.message, k.code})) << k.name;
    }
}

TEST(StoryCompiler, FieldBattlesOnlyRefusedForOtherRules) {
    for (const char* rules : {"", "qm"})
        EXPECT_TRUE(problems(package({trigger("t", w::GameStart{}, {a::StartBattle{"guard", rules}})})).empty())
            << rules;
}

TEST(StoryCompiler, OneProblemPerTriggerInFileOrder) {
    // The moment fails first; the bad condition and action are not reported.
    auto bad =
        trigger("a", w::ArmyDefeated{"ghost"}, {a::Set{"fear", pt::Int{1}}}, {c::Var{"x", pt::Cmp::Eq, pt::Int{1}}});
    auto p = package({bad, trigger("b", w::DayStart{}, {a::Add{"fear", 1, {}, {}}}),
                      trigger("c", w::DayStart{}, {a::Add{"awe", 1, {}, {}}})});
    const auto got = problems(p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].code, "T004");
    EXPECT_EQ(got[1], (StoryError{"triggers/main.toml:11", "variable `fear` is not declared", "V001"}));
    EXPECT_EQ(got[2], (StoryError{"triggers/main.toml:21", "variable `awe` is not declared", "V001"}));
    EXPECT_EQ(got[2].text(), "triggers/main.toml:21: variable `awe` is not declared");
}

TEST(StoryCompiler, OtherMapsAreLeftOutButNumberTheirCharacters) {
    auto elsewhere =
        trigger("far", w::GameStart{}, {a::GiveUnit{Ref::unit("peasant"), "Edda"}, a::RemoveArmy{"ghost"}});
    elsewhere.map = "second";
    auto here = trigger("near", w::GameStart{}, {a::GiveUnit{Ref::unit("peasant"), "Hugh"}});
    here.map = "first";
    auto p = package({elsewhere, here, trigger("all", w::DayStart{})});
    p.texts["en"]["named.Hugh"] = "Hugh the Bold";

    const Story first = story_of(p, "first");
    ASSERT_EQ(first.triggers.size(), 2u);
    EXPECT_EQ(first.triggers[0].id, "near");
    EXPECT_EQ(first.map_triggers, std::set<std::string>{"near"});
    EXPECT_EQ(std::get<act::GiveUnit>(first.triggers[0].acts[0].v).named, 201) << "Edda was met first";
    EXPECT_EQ(first.named, (std::vector<std::string>{"Edda", "Hugh the Bold"}));

    // The second map reports its own bad name, and numbers alike.
    const auto second = problems(p, "second");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].at, "triggers/main.toml:1");
}

TEST(StoryCompiler, TheFiftySeventhCharacterIsRefused) {
    std::vector<pt::Action> acts;
    for (int i = 0; i < 57; ++i) acts.push_back(a::GiveUnit{Ref::unit("peasant"), "c" + std::to_string(i)});
    const auto got = problems(package({trigger("t", w::GameStart{}, acts)}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, "more named characters than the package can hold (56)");
    EXPECT_EQ(got[0].code, "");
}

TEST(StoryCompiler, SpawnedArmiesAreNumberedFrom200AndWinOverTheScenario) {
    const pt::place::Cell at{3, 3};
    auto p = package({trigger("t", w::GameStart{},
                              {a::SpawnArmy{"patrol", at, 2, 1, {Ref::unit("peasant")}},
                               a::SpawnArmy{"wolves", at, 2, 1, {Ref::of_local("scout")}},
                               a::SpawnArmy{"patrol", at, 2, 1, {Ref::unit("peasant")}}}),
                      trigger("u", w::HeroMeetsArmy{"patrol"}, {a::ArmySpeed{"guard", 50}})});
    const Story s = story_of(p);
    EXPECT_EQ(std::get<act::SpawnArmy>(s.triggers[0].acts[0].v).army, 200);
    EXPECT_EQ(std::get<act::SpawnArmy>(s.triggers[0].acts[1].v).army, 201);
    EXPECT_EQ(std::get<act::SpawnArmy>(s.triggers[0].acts[1].v).troops, std::vector<std::uint32_t>{11});
    EXPECT_EQ(s.triggers[1].when, (When{moment::HeroMeetsArmy{200}}));
    EXPECT_EQ(s.armies, (std::map<std::uint8_t, std::string>{{1, "guard"}, {200, "patrol"}, {201, "wolves"}}));
}

TEST(StoryCompiler, DialogsReachedThroughChoicesAndEndings) {
    pt::Dialog ask{"ask", "t", "x", {}, {{"go", "Go", {}, {a::Ending{"farewell"}}}}};
    pt::Dialog farewell{"farewell", "t", "x", {}, {{"ok", "Ok", {}, {a::Dialog{"ask"}}}}};
    pt::Dialog unused{"unused", "t", "x", {}, {}};
    auto p = package({trigger("t", w::GameStart{}, {a::Dialog{"ask"}})}, {ask, farewell, unused});
    const auto got = problems(p);
    ASSERT_EQ(got.size(), 1u) << "the ask dialog's ending is refused";
    EXPECT_EQ(got[0], (StoryError{"dialogs/main.toml:21", "end_campaign" + SOON, "T005"}));

    ask.choices[0].actions = {a::Dialog{"farewell"}};
    p.dialogs[1].value = ask;
    const Story s = story_of(p);
    std::vector<std::string> ids;
    for (const auto& d : s.dialogs) ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"ask", "farewell"}));
}

TEST(StoryCompiler, TextsSeedAndVariables) {
    auto p = package({trigger("t", w::DayStart{})});
    p.vars.push_back({"triggers/late.toml", {"dread", pt::Bool{true}, pt::VarKind::Bool}, 1});
    p.texts.erase("en");
    p.texts["ru"] = {{"k", "к"}};
    p.texts["de"] = {{"k", "d"}};
    const Story s = story_of(p, "first", 0);
    EXPECT_EQ(s.texts.at("k"), "d") << "without the language, the one that sorts first";
    EXPECT_EQ(s.vars.at("dread"), (pt::VarValue{pt::Bool{true}})) << "a later declaration wins";
    EXPECT_EQ(s.seed, 1u);
    EXPECT_EQ(story_of(p, "first", 1).seed, 1u);
    EXPECT_EQ(story_of(p, "first", 2).seed, 2u);
    EXPECT_EQ(story_seed("tale", "first"), 508753813u);
}

TEST(StoryCompiler, NamedTexts) {
    const std::map<std::string, std::string> texts{{"named.Edda", "Edda of the hills"},
                                                   {"first.named.Hugh", "Hugh here"},
                                                   {"a.named.Ivo", "Ivo a"},
                                                   {"b.named.Ivo", "Ivo b"}};
    EXPECT_EQ(named_text(texts, "Edda", "first"), "Edda of the hills");
    EXPECT_EQ(named_text(texts, "Hugh", "first"), "Hugh here");
    EXPECT_EQ(named_text(texts, "Ivo", "first"), "Ivo a");
    EXPECT_EQ(named_text(texts, "Jon", "first"), "Jon");
}

TEST(StoryMoments, NamesAndMatches) {
    Story s;
    s.armies[1] = "guard";
    s.buildings[1] = "castle";
    namespace m = moment;
    EXPECT_EQ(moment_name(s, When{m::ArmyArrives{1, Cell{4, 5}, std::uint16_t{9}}}), "army_arrives guard [4, 5] in #9");
    EXPECT_EQ(moment_name(s, When{m::HeroEnters{Area::rect(1, 2, 3, 4)}}), "hero_enters [1, 2, 3, 4]");
    EXPECT_EQ(moment_name(s, When{m::HeroEnters{Area::cell(1, 2)}}), "hero_enters [1, 2]");
    EXPECT_EQ(moment_name(s, When{m::HeroEntersBuilding{1}}), "hero_enters_building castle");
    EXPECT_EQ(moment_name(s, When{m::HeroMeetsArmy{3}}), "hero_meets_army #3");
    EXPECT_EQ(moment_name(s, When{m::DialogChoice{"gate", "pay"}}), "dialog_choice gate.pay");
    EXPECT_EQ(moment_name(s, When{m::WeekStart{}}), "week_start");

    const When area{m::HeroEnters{Area::rect(2, 3, 2, 2)}};
    EXPECT_TRUE(matches(area, When{m::HeroEnters{Area::cell(3, 4)}}));
    EXPECT_FALSE(matches(area, When{m::HeroEnters{Area::cell(4, 4)}}));
    EXPECT_TRUE(matches(area, area));
    EXPECT_FALSE(matches(area, When{m::HeroEnters{Area::rect(2, 3, 2, 3)}}));
    const When any_arrival{m::ArmyArrives{1, std::nullopt, std::nullopt}};
    const When at_cell{m::ArmyArrives{1, Cell{4, 5}, std::nullopt}};
    const When raised{m::ArmyArrives{1, Cell{4, 5}, std::uint16_t{2}}};
    EXPECT_TRUE(matches(any_arrival, raised));
    EXPECT_TRUE(matches(at_cell, raised));
    EXPECT_FALSE(matches(When{m::ArmyArrives{1, std::nullopt, std::uint16_t{3}}}, raised));
    EXPECT_FALSE(matches(When{m::ArmyArrives{2, std::nullopt, std::nullopt}}, raised));
    EXPECT_FALSE(matches(When{m::DayStart{}}, When{m::WeekStart{}}));
    EXPECT_TRUE(matches(When{m::VarChanged{"a"}}, When{m::VarChanged{"a"}}));
    EXPECT_FALSE(matches(When{m::VarChanged{"a"}}, When{m::VarChanged{"b"}}));
}

}  // namespace
}  // namespace rules::triggers::compile
