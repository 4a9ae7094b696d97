#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "support/game/rules/same_saved.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

using namespace rules;
using namespace rules::playthrough;
using rules::playthrough::test::builtin;
using rules::playthrough::test::demo_game;

TEST(GameStart, DemoGameOfClassZero) {
    Game g = demo_game();
    const units::Unit& hero = g.hero();
    EXPECT_EQ(hero.def, 1u);
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.wage_kind, content::WageKind::Leader);
    EXPECT_EQ(g.archetype, 1);
    EXPECT_EQ(g.hero_figure, 1);
    EXPECT_EQ(g.location, 0u);
    EXPECT_EQ(g.tile(), (map::Cell{g.world.locations[0].tile[0], g.world.locations[0].tile[1]}));
    const uint64_t start = clock::whole_minutes(g.world.start.minutes);
    EXPECT_EQ(g.start_day, start / 1440);
    EXPECT_EQ(g.map_start, start);
    EXPECT_EQ(hero.last_paid, start);
    EXPECT_EQ(g.gold, builtin()->start_gold(content::HeroClass::Knight));
    EXPECT_EQ(g.origin, save::ScenarioRef{save::DemoRef{}});
    EXPECT_FALSE(g.script);
    EXPECT_FALSE(g.fog.enabled);
    EXPECT_EQ(g.run_mark(), (marks::RunMark{marks::Level::Green, marks::Honest{}, {}}));
    ASSERT_EQ(g.chronicle.chapters.size(), 1u);
    EXPECT_EQ(g.chronicle.chapters[0].title, g.world.name);
    ASSERT_TRUE(g.music_wait);
    EXPECT_GE(*g.music_wait, 90000u);
    EXPECT_LE(*g.music_wait, 122767u);
    EXPECT_EQ(g.spells, std::vector<uint8_t>{});
    EXPECT_EQ(demo_game().spells, std::vector<uint8_t>{});
    EXPECT_EQ(Game::create(builtin(), 1).spells, (std::vector<uint8_t>{1, 4}));
}

TEST(GameStart, SameSeedSameGame) {
    Game a = demo_game(5), b = demo_game(5);
    EXPECT_TRUE(morvek_test::same_saved(a, b));
    EXPECT_EQ(a.rng, b.rng);
    EXPECT_EQ(a.music_wait, b.music_wait);
    EXPECT_EQ(a.event_rng, 5u);
    EXPECT_EQ(morvek_test::body_text(a), morvek_test::body_text(b));
    Game c = playthrough::test::map_game(5), d = playthrough::test::map_game(5);
    EXPECT_TRUE(morvek_test::same_saved(c, d));
    EXPECT_EQ(morvek_test::body_text(c), morvek_test::body_text(d));
    EXPECT_NE(demo_game(6).event_rng, a.event_rng);
}

TEST(GameStart, StartSpellsAndFormationWidth) {
    struct Case {
        const char* spells;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {{"3 +5 x 300 -1", {3, 5}}, {"", {}}, {"+-2 7\t8", {7, 8}}};
    for (const Case& c : cases) {
        content::Content ct = builtin()->clone();
        ct.units[ct.unit_index.at(1)].extra["StartSpells"] = c.spells;
        ct.formation = {true, 6};
        Game g = Game::create(std::make_shared<const content::Content>(ct), 0);
        EXPECT_EQ(g.spells, c.want) << c.spells;
        EXPECT_TRUE(g.wide_row);
    }
    content::Content ct = builtin()->clone();
    ct.formation = {false, 6};
    EXPECT_FALSE(Game::create(std::make_shared<const content::Content>(ct), 0).wide_row);
    ct.formation = {true, 4};
    EXPECT_FALSE(Game::create(std::make_shared<const content::Content>(ct), 0).wide_row);
}

TEST(GameStart, RuleSettingsRecordedOnlyOnChange) {
    Game g = demo_game();
    morvek_test::Capture recorded;
    g.set_rule_settings(g.rule_settings());
    EXPECT_TRUE(recorded.actions().empty());

    RuleSettings s = g.rule_settings();
    s.walk_pace = 0.375f;
    g.set_rule_settings(s);
    const auto actions = recorded.actions();
    ASSERT_EQ(actions.size(), 1u);
    const auto* set = std::get_if<recording::actions::SetRuleSettings>(&actions[0]);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->settings.walk_pace, 0.375f);
    EXPECT_EQ(g.walk_pace, 0.375f);

    auto before = g.content;
    s.keep_xp_on_promotion = true;
    s.max_ai = true;
    g.set_rule_settings(s);
    EXPECT_TRUE(g.max_ai);
    EXPECT_TRUE(g.experimental.keep_xp);
    EXPECT_NE(g.content, before);
    EXPECT_TRUE(g.content->experimental.keep_xp);
    EXPECT_EQ(g.rule_settings(), s);
}

TEST(GameStart, KeepXpAdoption) {
    Game g = demo_game();
    auto before = g.content;
    g.adopt_keep_xp(false);
    EXPECT_EQ(g.content, before);

    g.take_old_keep_xp(true);  // the save stated the rule
    EXPECT_FALSE(g.experimental.keep_xp);
    EXPECT_EQ(g.content, before);

    g.keep_xp_unstated = true;
    g.take_old_keep_xp(true);
    EXPECT_FALSE(g.keep_xp_unstated);
    EXPECT_TRUE(g.experimental.keep_xp);
    EXPECT_TRUE(g.content->experimental.keep_xp);
    EXPECT_FALSE(before->experimental.keep_xp);
}

TEST(GameStart, HeroName) {
    Game g = demo_game();
    morvek_test::Capture recorded;
    g.set_hero_name("  Edda \t");
    EXPECT_EQ(g.hero_name_set, "Edda");
    EXPECT_EQ(g.hero_name(), "Edda");
    EXPECT_EQ(recorded.actions(),
              std::vector<recording::actions::PlayerAction>{recording::actions::SetHeroName{"  Edda \t"}});
    g.set_hero_name("   ");
    EXPECT_FALSE(g.hero_name_set);
    EXPECT_EQ(g.hero_name(), g.hero().name(*g.content));
}

TEST(GameStart, WonWhenEveryCampIsCleared) {
    Game g = demo_game();
    std::vector<size_t> camps;
    for (size_t i = 0; i < g.world.locations.size(); ++i)
        if (g.world.locations[i].kind == world::LocationKind::Camp) camps.push_back(i);
    ASSERT_EQ(camps.size(), 2u);
    EXPECT_FALSE(g.won());
    g.world.locations[camps[0]].cleared = true;
    EXPECT_FALSE(g.won());
    g.world.locations[camps[1]].cleared = true;
    EXPECT_TRUE(g.won());
    Game none;
    EXPECT_FALSE(none.won());
}

TEST(GameStart, RunMarkOperations) {
    Game g = demo_game();
    g.mark.reset();
    g.keep_run_mark(std::nullopt);
    EXPECT_FALSE(g.mark);
    EXPECT_EQ(g.run_mark(), (marks::RunMark{marks::Level::Green, marks::Unknown{}, {}}));

    g.keep_run_mark(marks::RunMark{marks::Level::Yellow, marks::Rule{"x"}, {}});
    ASSERT_TRUE(g.mark);
    EXPECT_EQ(g.mark->level, marks::Level::Yellow);
    EXPECT_EQ(g.mark->reason, marks::Reason(marks::Rule{"x"}));

    g.note_cheat("gold");
    g.note_cheat("god");
    EXPECT_EQ(g.run_mark().level, marks::Level::Red);
    EXPECT_EQ(g.run_mark().reason, marks::Reason(marks::Cheat{"gold"}));

    Game h = demo_game();
    h.mark.reset();
    const marks::SettingPair pairs[] = {{marks::MAX_AI_SETTING, marks::MAX_AI_VALUE}};
    h.note_settings(pairs);
    ASSERT_TRUE(h.mark);
    EXPECT_EQ(h.mark->settings.size(), 1u);
}
